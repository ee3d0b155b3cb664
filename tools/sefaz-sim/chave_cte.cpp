/*
 * Checks an access key field by field in a fixed order and returns the first failure's message, or
 * "" when every check passes.
 */
#include "chave_cte.h"

#include "identificacao.h"

namespace zv::sim {

namespace {

// stoi on a fixed slice, reached only after the length and character checks.
int Numero(const std::string& chave, std::size_t inicio, std::size_t tamanho) {
  return std::stoi(chave.substr(inicio, tamanho));
}

}  // namespace

std::string EmitenteDaChave(const std::string& chave) {
  return chave.size() >= 20 ? chave.substr(6, 14) : std::string();
}

std::string ProblemaDaChave(const std::string& chave, int anoAtual) {
  if (chave.size() != 44) return "Chave deve ter 44 caracteres";
  if (!CaracteresDaChave(chave)) return "Chave com caractere inválido";
  if (!CodigoUFValido(Numero(chave, 0, 2))) return "UF inválida";
  const int ano = Numero(chave, 2, 2);
  // Two-digit year from 09 up to the current one: with anoAtual 2025, 08 and 26 fail.
  if (ano < 9 || ano > anoAtual % 100) return "Ano inválido";
  const int mes = Numero(chave, 4, 2);
  if (mes < 1 || mes > 12) return "Mês inválido";
  const std::string emitente = EmitenteDaChave(chave);
  // An issuer field starting "000" is first tried as a CPF in its last 11 characters.
  const bool cpf = emitente.substr(0, 3) == "000" && CPFValido(emitente.substr(3));
  if (!cpf && !CNPJValido(emitente)) return "CNPJ/CPF zerado ou inválido";
  const int modelo = Numero(chave, 20, 2);
  if (modelo != 57 && modelo != 67 && modelo != 64) return "Modelo diferente de 57/67/64";
  if (Numero(chave, 25, 9) == 0) return "Número zerado";
  const int tpEmis = Numero(chave, 34, 1);
  if (tpEmis != 1 && tpEmis != 3 && tpEmis != 4 && tpEmis != 5 && tpEmis != 7 && tpEmis != 8) {
    return "Tipo de emissão inválido";
  }
  if (DigitoDaChave(chave) != chave.back() - '0') return "DV inválido";
  return {};
}

}  // namespace zv::sim
