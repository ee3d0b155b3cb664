/*
 * Builds, checks and takes apart the 44-character access key, and checks the alphanumeric CNPJ
 * that sits inside it. MontarChaveAcesso joins zero-padded fields into a 43-character body, tests
 * each position with CaractereInvalidoNaChave and appends the digit from CalcularDVChave.
 * ChaveInvalida, ChaveConferida and ConferirChave run the same position and digit checks on keys
 * that arrive as text; ConferirChave also checks the state, the month and the CNPJ. All check
 * digits, of keys and of CNPJs, go through ValorCaractere and DigitoModulo11, so a letter weighs
 * the same in both.
 */
#include "document/chave_acesso.h"

#include <chrono>
#include <random>

#include "document/auxiliar.h"
#include "platform/erro.h"
#include "platform/texto.h"

namespace zv {

namespace {

// One weight per character of the 43-character body; read from the right they run 2 to 9 and then
// start again at 2.
constexpr std::string_view kPesosChave = "4329876543298765432987654329876543298765432";
constexpr std::size_t kDigitosSemDV = 43;
// The issuer's CNPJ root and branch: the only positions of the key (1-based) that take letters.
constexpr std::size_t kInicioAlfanumerico = 7;
// Positions 7 to 18 cover the issuer's CNPJ without its two check digits, which sit at 19 and 20
// and must be digits.
constexpr std::size_t kFimAlfanumerico = 18;

bool Alfanumerico(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char Maiuscula(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The weight a character carries in a check digit: its ASCII code minus 48.
int ValorCaractere(char c) {
  // Lower case is folded first, so 'a' and 'A' both weigh 17, and a digit weighs its own value.
  return Maiuscula(c) - '0';
}

// The key's text without an "NFe"/"CTe" prefix (any letter case).
std::string_view SemPrefixo(std::string_view chave) {
  // The first three characters are normalised, so "nfe" or "Cte" also match; a prefix holding a
  // non-alphanumeric character shrinks below three characters and never matches.
  const std::string prefixo = NormalizarCNPJ(chave.substr(0, 3));
  if (chave.size() >= 3 && (prefixo == "NFE" || prefixo == "CTE")) chave.remove_prefix(3);
  return chave;
}

int Digito(char c) {
  // Any non-digit, such as the minus sign of a negative document number, raises ErroConversao;
  // MontarChaveAcesso catches it and returns false.
  if (c < '0' || c > '9') throw ErroConversao("'" + std::string(1, c) + "' is not a digit");
  return c - '0';
}

int DigitoModulo11(int soma) {
  // Remainders 0 and 1 give 0 and any other remainder gives 11 minus it: a sum of 105 leaves 6 and
  // gives 5, while a sum of 100 leaves 1 and gives 0.
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

// A random code in 1..999999998 whose last eight digits (the key field) are not all zero.
int SortearCodigo() {
  // Seeded once from the clock on first use and then shared by every later call.
  static std::mt19937 gerador(static_cast<std::mt19937::result_type>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  std::uniform_int_distribution<int> faixa(1, 999999998);
  int codigo = 0;
  // Only the last eight digits reach the key, because CompletarZeros keeps them, so a draw such as
  // 100000000 is drawn again.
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
  // Ten copies ensure at least nine digits, both for the weighted sum and for the final read.
  for (int i = 0; i < 10; ++i) texto += base;
  for (int rodada = 0; rodada < 9; ++rodada) {
    int soma = 0;
    // Weights 2 to 10 over the first nine characters. For number 1 the text is ten ones and the
    // sum is 54; 54 % 11 = 10 puts "10" in front, so a round can add two characters.
    for (std::size_t i = 0; i < 9 && i < texto.size(); ++i)
      soma += Digito(texto[i]) * static_cast<int>(i + 2);
    texto = std::to_string(soma % 11) + texto;
  }
  int codigo = 0;
  // The first nine characters after the last round form the code, up to nine digits, of which the
  // key keeps the last eight.
  for (std::size_t i = 0; i < 9; ++i) codigo = codigo * 10 + Digito(texto[i]);
  return codigo;
}

}  // namespace

std::size_t CaractereInvalidoNaChave(std::string_view chave) {
  for (std::size_t i = 0; i < chave.size(); ++i) {
    const std::size_t posicao = i + 1;
    const bool letraPermitida = posicao >= kInicioAlfanumerico && posicao <= kFimAlfanumerico;
    const char c = chave[i];
    // Only upper-case letters pass, so callers that accept lower case normalise before calling.
    const bool ok = (c >= '0' && c <= '9') || (letraPermitida && c >= 'A' && c <= 'Z');
    if (!ok) return posicao;
  }
  return 0;
}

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
  // Emission forms with no case in the switch end here.
  return 0;
}

std::string SomenteDigitos(std::string_view texto) {
  std::string r;
  for (char c : texto)
    if (c >= '0' && c <= '9') r += c;
  return r;
}

std::string NormalizarCNPJ(std::string_view texto) {
  std::string r;
  for (char c : texto)
    if (Alfanumerico(c)) r += Maiuscula(c);
  return r;
}

std::string CompletarZeros(std::int64_t numero, int largura) {
  // "000" + "7" gives "0007", whose last three characters are "007"; 12345 at width 3 keeps "345".
  if (largura <= 0) return {};
  const std::string texto =
      std::string(static_cast<std::size_t>(largura), '0') + std::to_string(numero);
  return texto.substr(texto.size() - static_cast<std::size_t>(largura));
}

bool CalcularDVChave(int& digito, std::string_view chave) {
  digito = 0;
  const std::string corpo = NormalizarCNPJ(SemPrefixo(chave));
  // With more than 43 characters the digit of the first 43 is still set, but the result is false.
  if (corpo.size() < kDigitosSemDV) return false;
  int soma = 0;
  for (std::size_t i = 0; i < kDigitosSemDV; ++i)
    soma += ValorCaractere(corpo[i]) * (kPesosChave[i] - '0');
  digito = DigitoModulo11(soma);
  return corpo.size() == kDigitosSemDV;
}

bool MontarChaveAcesso(std::string& chave, int codigoUF, int codigoEmissao,
                       std::string_view cnpjEmitente, TDateTime dataEmissao, std::int64_t numero,
                       int serie, int modelo, int codigoNumerico) {
  try {
    // Any value other than 0 or -1 is used as given.
    int codigo = codigoNumerico;
    if (codigo == 0) {
      codigo = SortearCodigo();
    } else if (codigo == -1) {
      codigo = DerivarCodigo(numero);
    }
    const PartesDataHora data = DecodificarDataHora(dataEmissao);
    // The normalised CNPJ is padded with zeros or cut, so the body always keeps its 43 characters.
    const std::string emitente = (NormalizarCNPJ(cnpjEmitente) + "00000000000000").substr(0, 14);
    // The widths 2+2+2+14+2+3+9+1+8 add up to 43, and a value wider than its field keeps only its
    // last digits.
    const std::string corpo = CompletarZeros(codigoUF, 2) +
                              CompletarZeros(data.ano, 4).substr(2, 2) +
                              CompletarZeros(data.mes, 2) + emitente + CompletarZeros(modelo, 2) +
                              CompletarZeros(serie, 3) + CompletarZeros(numero, 9) +
                              CompletarZeros(codigoEmissao, 1) + CompletarZeros(codigo, 8);
    int digito = 0;
    // Letters are allowed only at positions 7 to 18, so a CNPJ that ends in a letter is rejected
    // here.
    if (CaractereInvalidoNaChave(corpo) != 0 || !CalcularDVChave(digito, corpo)) {
      chave.clear();
      return false;
    }
    chave = "NFe" + corpo + std::to_string(digito);
    return true;
  } catch (const std::exception&) {
    chave.clear();
    return false;
  }
}

bool FormaDeCNPJ(std::string_view cnpj) {
  if (cnpj.size() != 14) return false;
  for (std::size_t i = 0; i < cnpj.size(); ++i) {
    const char c = cnpj[i];
    // Letters may appear only in the first 12 places; the two check digits must be digits.
    const bool ok = (c >= '0' && c <= '9') || (i < 12 && c >= 'A' && c <= 'Z');
    if (!ok) return false;
  }
  return true;
}

std::string DigitosCNPJ(std::string_view base) {
  if (base.size() != 12) return {};
  for (char c : base)
    if (!Alfanumerico(c)) return {};
  constexpr std::string_view kPesos1 = "543298765432";
  constexpr std::string_view kPesos2 = "6543298765432";
  int soma = 0;
  // For "12ABC34501DE" this sum is 459, which leaves remainder 8, so the first digit is 3.
  for (std::size_t i = 0; i < 12; ++i) soma += ValorCaractere(base[i]) * (kPesos1[i] - '0');
  const int d1 = DigitoModulo11(soma);
  // The first check digit joins the second sum with the last weight, 2; for the same base the sum
  // is 424, which leaves 6, so the second digit is 5.
  soma = d1 * (kPesos2[12] - '0');
  for (std::size_t i = 0; i < 12; ++i) soma += ValorCaractere(base[i]) * (kPesos2[i] - '0');
  const int d2 = DigitoModulo11(soma);
  return std::to_string(d1) + std::to_string(d2);
}

bool ConferirCNPJ(std::string_view cnpj) {
  // The last two characters are tested as digits here because DigitosCNPJ only sees the base;
  // lower-case letters in the base are weighed as upper case.
  if (cnpj.size() != 14 || !TodosDigitos(cnpj.substr(12))) return false;
  const std::string digitos = DigitosCNPJ(cnpj.substr(0, 12));
  return !digitos.empty() && digitos == cnpj.substr(12);
}

std::string ChaveDoId(std::string_view id) {
  // Only a "CTe" prefix is removed; an "NFe" prefix stays in the result.
  if (id.size() >= 3 && Maiuscula(id[0]) == 'C' && Maiuscula(id[1]) == 'T' &&
      Maiuscula(id[2]) == 'E')
    id.remove_prefix(3);
  return std::string(id);
}

std::string NormalizarChave(std::string_view chave) {
  std::string r = Trim(chave);
  for (char& c : r) c = Maiuscula(c);
  return r;
}

std::string ChaveInvalida(std::string_view chave) {
  const std::string corpo = NormalizarChave(chave);
  if (corpo.empty()) return "não informada";
  // Length is checked first, so the position check sees exactly 44 characters and position 44 is a
  // digit by the time the check digit is read.
  if (corpo.size() != kTamanhoChaveAcesso)
    return "deve ter 44 caracteres e tem " + std::to_string(corpo.size());
  if (const std::size_t posicao = CaractereInvalidoNaChave(corpo))
    return "caractere inválido na posição " + std::to_string(posicao) +
           " (letras só nas posições 7 a 18)";
  int digito = 0;
  // The return value can be ignored: 43 characters always yield a computed digit.
  CalcularDVChave(digito, std::string_view(corpo).substr(0, kDigitosSemDV));
  if (corpo.back() - '0' != digito)
    return "dígito verificador inválido (informado " + std::string(1, corpo.back()) +
           ", calculado " + std::to_string(digito) + ")";
  return {};
}

std::string ChaveConferida(std::string_view chave) {
  const std::string motivo = ChaveInvalida(chave);
  if (!motivo.empty())
    throw Erro("Chave de acesso inválida: " + motivo + " [" + std::string(chave) + "]");
  return NormalizarChave(chave);
}

bool ConferirChave(std::string_view chave) {
  if (chave.size() < 4) return false;
  const std::string_view prefixo = chave.substr(0, 3);
  // The prefix must be written exactly "NFe" or "CTe", unlike SemPrefixo, which accepts any case.
  if (prefixo != "NFe" && prefixo != "CTe") return false;
  const std::string corpo = NormalizarChave(chave.substr(3));
  if (corpo.size() != kTamanhoChaveAcesso || !ChaveInvalida(corpo).empty()) return false;
  // Positions 1-2 and 5-6 are digits at this point because ChaveInvalida has passed.
  if (!ValidarCodigoUF((corpo[0] - '0') * 10 + (corpo[1] - '0'))) return false;
  const int mes = (corpo[4] - '0') * 10 + (corpo[5] - '0');
  if (mes < 1 || mes > 12) return false;
  return ConferirCNPJ(std::string_view(corpo).substr(6, 14));
}

int DVDaChave(std::string_view chave) {
  if (chave.empty() || chave.back() < '0' || chave.back() > '9') return 0;
  return chave.back() - '0';
}

int CodigoDaChave(std::string_view chave) {
  const std::string corpo = NormalizarCNPJ(SemPrefixo(chave));
  // Index 34 onward holds the emission form and the eight-digit code, at most 999999999, which
  // fits in an int.
  if (corpo.size() < kDigitosSemDV || !TodosDigitos(std::string_view(corpo).substr(34, 9)))
    return 0;
  return std::stoi(corpo.substr(34, 9));
}

}  // namespace zv
