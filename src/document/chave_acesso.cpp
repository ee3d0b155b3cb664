#include "document/chave_acesso.h"

#include <chrono>
#include <random>

#include "document/auxiliar.h"
#include "platform/erro.h"

namespace zv {

namespace {

constexpr std::string_view kPesosChave = "4329876543298765432987654329876543298765432";
constexpr int kDigitosSemDV = 43;

int Digito(char c) {
  if (c < '0' || c > '9') throw ErroConversao("'" + std::string(1, c) + "' is not a digit");
  return c - '0';
}

int DigitoModulo11(int soma) {
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

// A random code in 1..999999998 whose last eight digits (the key field) are not all zero.
int SortearCodigo() {
  static std::mt19937 gerador(static_cast<std::mt19937::result_type>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  std::uniform_int_distribution<int> faixa(1, 999999998);
  int codigo = 0;
  do {
    codigo = faixa(gerador);
  } while (codigo % 100000000 == 0);
  return codigo;
}

// The numeric code derived from the document number: nine rounds of a weighted modulus-11 sum
// over the number's repeated digits, each result put in front.
int DerivarCodigo(std::int64_t numero) {
  std::string texto;
  const std::string base = std::to_string(numero);
  for (int i = 0; i < 10; ++i) texto += base;
  for (int rodada = 0; rodada < 9; ++rodada) {
    int soma = 0;
    for (std::size_t i = 0; i < 9 && i < texto.size(); ++i)
      soma += Digito(texto[i]) * static_cast<int>(i + 2);
    texto = std::to_string(soma % 11) + texto;
  }
  int codigo = 0;
  for (std::size_t i = 0; i < 9; ++i) codigo = codigo * 10 + Digito(texto[i]);
  return codigo;
}

}  // namespace

int CodigoEmissaoDaChave(TpcnTipoEmissao tipo) {
  switch (tipo) {
    case teNormal:
      return 1;
    case teEPECSVC:
      return 4;
    case teContingencia:
      return 5;
    case teSVC_RS:
      return 7;
    case teSVC_SP:
      return 8;
  }
  return 0;
}

std::string SomenteDigitos(std::string_view texto) {
  std::string r;
  for (char c : texto)
    if (c >= '0' && c <= '9') r += c;
  return r;
}

std::string CompletarZeros(std::int64_t numero, int largura) {
  if (largura <= 0) return {};
  const std::string texto =
      std::string(static_cast<std::size_t>(largura), '0') + std::to_string(numero);
  return texto.substr(texto.size() - static_cast<std::size_t>(largura));
}

bool CalcularDVChave(int& digito, std::string_view chave) {
  digito = 0;
  const std::string digitos = SomenteDigitos(chave);
  if (digitos.size() < kDigitosSemDV) return false;
  int soma = 0;
  for (std::size_t i = 0; i < kDigitosSemDV; ++i)
    soma += (digitos[i] - '0') * (kPesosChave[i] - '0');
  digito = DigitoModulo11(soma);
  return digitos.size() == kDigitosSemDV;
}

bool MontarChaveAcesso(std::string& chave, int codigoUF, int codigoEmissao,
                       std::string_view cnpjEmitente, TDateTime dataEmissao, std::int64_t numero,
                       int serie, int modelo, int codigoNumerico) {
  try {
    int codigo = codigoNumerico;
    if (codigo == 0) {
      codigo = SortearCodigo();
    } else if (codigo == -1) {
      codigo = DerivarCodigo(numero);
    }
    const PartesDataHora data = DecodificarDataHora(dataEmissao);
    const std::string emitente = (SomenteDigitos(cnpjEmitente) + "00000000000000").substr(0, 14);
    std::string texto = "NFe" + CompletarZeros(codigoUF, 2) +
                        CompletarZeros(data.ano, 4).substr(2, 2) + CompletarZeros(data.mes, 2) +
                        emitente + CompletarZeros(modelo, 2) + CompletarZeros(serie, 3) +
                        CompletarZeros(numero, 9) + CompletarZeros(codigoEmissao, 1) +
                        CompletarZeros(codigo, 8);
    int digito = 0;
    if (!TodosDigitos(std::string_view(texto).substr(3)) || !CalcularDVChave(digito, texto)) {
      chave.clear();
      return false;
    }
    chave = texto + std::to_string(digito);
    return true;
  } catch (const std::exception&) {
    chave.clear();
    return false;
  }
}

bool ConferirCNPJ(std::string_view cnpj) {
  if (cnpj.size() != 14 || !TodosDigitos(cnpj)) return false;
  constexpr std::string_view kPesos1 = "5432987654320";
  constexpr std::string_view kPesos2 = "6543298765432";
  int soma = 0;
  for (std::size_t i = 0; i < 12; ++i) soma += (cnpj[i] - '0') * (kPesos1[i] - '0');
  const int d1 = DigitoModulo11(soma);
  soma = 0;
  for (std::size_t i = 0; i < 13; ++i) soma += (cnpj[i] - '0') * (kPesos2[i] - '0');
  const int d2 = DigitoModulo11(soma);
  return (cnpj[12] - '0') * 10 + (cnpj[13] - '0') == d1 * 10 + d2;
}

bool ConferirChave(std::string_view chave) {
  if (chave.size() < 4) return false;
  const std::string_view prefixo = chave.substr(0, 3);
  if (prefixo != "NFe" && prefixo != "CTe") return false;
  int digito = 0;
  if (!CalcularDVChave(digito, chave.substr(3, kDigitosSemDV))) return false;
  if (chave.back() != static_cast<char>('0' + digito)) return false;
  const std::string digitos = SomenteDigitos(chave);
  if (digitos.size() < 20) return false;
  if (!ValidarCodigoUF((digitos[0] - '0') * 10 + (digitos[1] - '0'))) return false;
  const int mes = (digitos[4] - '0') * 10 + (digitos[5] - '0');
  if (mes < 1 || mes > 12) return false;
  return ConferirCNPJ(std::string_view(digitos).substr(6, 14));
}

int DVDaChave(std::string_view chave) {
  if (chave.empty() || chave.back() < '0' || chave.back() > '9') return 0;
  return chave.back() - '0';
}

int CodigoDaChave(std::string_view chave) {
  const std::string digitos = SomenteDigitos(chave);
  if (digitos.size() < kDigitosSemDV) return 0;
  return std::stoi(digitos.substr(34, 9));
}

}  // namespace zv
