/*
 * Checks the identifiers the simulated authority receives: state codes and abbreviations from one
 * fixed table, municipality prefixes, CNPJ and CPF check digits, and the characters and check
 * digit of an access key. CNPJ and key digits share one modulus-11 routine that takes letters by
 * weighing each character's code minus '0'. CPF uses its own weights. No function keeps state.
 */
#include "identificacao.h"

#include <algorithm>

namespace zv::sim {

namespace {

bool Digito(char c) {
  return c >= '0' && c <= '9';
}
bool LetraOuDigito(char c) {
  return Digito(c) || (c >= 'A' && c <= 'Z');
}

// Modulus 11 over the characters' values with weights 2, 3, ..., 9, 2, ... from the right; a
// remainder of 0 or 1 gives the digit 0.
int Modulo11(std::string_view corpo) {
  // Worked example for "12": 2×2 + 1×3 = 7, remainder 7, digit 11 − 7 = 4. A letter counts its
  // code minus '0', so 'A' counts as 17.
  int soma = 0, peso = 2;
  for (auto it = corpo.rbegin(); it != corpo.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

struct UF {
  const char* sigla;
  int codigo;
};
constexpr UF kUFs[] = {
    {"RO", 11}, {"AC", 12}, {"AM", 13}, {"RR", 14}, {"PA", 15}, {"AP", 16}, {"TO", 17},
    {"MA", 21}, {"PI", 22}, {"CE", 23}, {"RN", 24}, {"PB", 25}, {"PE", 26}, {"AL", 27},
    {"SE", 28}, {"BA", 29}, {"MG", 31}, {"ES", 32}, {"RJ", 33}, {"SP", 35}, {"PR", 41},
    {"SC", 42}, {"RS", 43}, {"MS", 50}, {"MT", 51}, {"GO", 52}, {"DF", 53},
};

}  // namespace

bool TodosOsDigitos(std::string_view texto) {
  return std::all_of(texto.begin(), texto.end(), Digito);
}

std::string ComZeros(std::int64_t numero, int largura) {
  std::string texto = std::to_string(numero);
  // This only pads: a text already longer than largura is returned whole, so 12345 with width 3
  // stays "12345".
  if (static_cast<int>(texto.size()) < largura) texto.insert(0, largura - texto.size(), '0');
  return texto;
}

bool CodigoUFValido(int codigo) {
  return std::any_of(std::begin(kUFs), std::end(kUFs),
                     [codigo](const UF& uf) { return uf.codigo == codigo; });
}

// The match is exact and case-sensitive, so "sp" gives 0 like any unknown abbreviation.
int CodigoDaSigla(std::string_view sigla) {
  for (const UF& uf : kUFs)
    if (sigla == uf.sigla) return uf.codigo;
  return 0;
}

bool MunicipioDaSigla(std::string_view codigoMunicipio, std::string_view sigla) {
  if (sigla == "EX") return true;
  const int codigo = CodigoDaSigla(sigla);
  // Every table code has two digits, so a code starting with "35" matches "SP" (35). An unknown
  // abbreviation gives 0 and fails.
  return codigo != 0 && codigoMunicipio.size() == 7 && TodosOsDigitos(codigoMunicipio) &&
         codigoMunicipio.substr(0, 2) == std::to_string(codigo);
}

bool FormaDeCNPJ(std::string_view cnpj) {
  return cnpj.size() == 14 && std::all_of(cnpj.begin(), cnpj.begin() + 12, LetraOuDigito) &&
         TodosOsDigitos(cnpj.substr(12));
}

bool CNPJValido(std::string_view cnpj) {
  if (!FormaDeCNPJ(cnpj)) return false;
  const int primeiro = Modulo11(cnpj.substr(0, 12));
  const int segundo = Modulo11(std::string(cnpj.substr(0, 12)) + char('0' + primeiro));
  return cnpj[12] - '0' == primeiro && cnpj[13] - '0' == segundo;
}

bool CPFValido(std::string_view cpf) {
  if (cpf.size() != 11 || !TodosOsDigitos(cpf)) return false;
  // This check is needed because an all-equal text passes the arithmetic: for 11111111111 the two
  // sums, 54 and 65, both leave remainder 10, giving 1 and 1.
  if (std::all_of(cpf.begin(), cpf.end(), [&](char c) { return c == cpf[0]; })) return false;
  // Weights 10..2 for the first digit and 11..2 for the second: the modulus-11 rule without the
  // wrap at 9 that keys and CNPJs have.
  auto digito = [&](std::size_t tamanho) {
    int soma = 0;
    for (std::size_t i = 0; i < tamanho; ++i)
      soma += (cpf[i] - '0') * static_cast<int>(tamanho + 1 - i);
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
  };
  return cpf[9] - '0' == digito(9) && cpf[10] - '0' == digito(10);
}

bool CaracteresDaChave(std::string_view chave) {
  for (std::size_t i = 0; i < chave.size(); ++i) {
    // Letters are allowed at zero-based indices 6 to 17. The length is not checked, and an empty
    // key passes.
    const bool letraPermitida = i >= 6 && i < 18;
    if (!(Digito(chave[i]) || (letraPermitida && LetraOuDigito(chave[i])))) return false;
  }
  return true;
}

int DigitoDaChave(std::string_view chave) {
  if (chave.size() < 43) return -1;
  const std::string_view corpo = chave.substr(0, 43);
  if (!std::all_of(corpo.begin(), corpo.end(), LetraOuDigito)) return -1;
  return Modulo11(corpo);
}

}  // namespace zv::sim
