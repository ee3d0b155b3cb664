/*
 * Formatting and parsing helpers for document fields. An edit mask is filled character by
 * character from UTF-8 text, and CNPJ/CPF, telephone and CEP each pick their mask from the
 * character count. Numbers from the TXT input are read with either separator by mapping the
 * current thousands separator onto the decimal one. Dates are cut from fixed positions: ParteData
 * checks each part, and the date routines then reject impossible dates.
 */
#include "platform/formatacao.h"

#include <filesystem>

#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"

namespace zv {

namespace {

// Reads one numeric part at a fixed position. A position past the end gives an empty part, which
// is accepted as 0 only when branco_zero is set. Anything that is not an integer from 0 to 9999
// raises ErroConversao.
int ParteData(std::string_view texto, std::size_t inicio, std::size_t tamanho, bool branco_zero) {
  const std::string parte =
      inicio < texto.size() ? Trim(texto.substr(inicio, tamanho)) : std::string();
  if (parte.empty() && branco_zero) return 0;
  long long v = 0;
  if (!TentarTextoParaInteiro(parte, v) || v < 0 || v > 9999)
    throw ErroConversao("'" + parte + "' is not a valid integer value");
  return static_cast<int>(v);
}

}  // namespace

std::string AplicarMascara(std::string_view texto, std::string_view mascara, char branco) {
  // Splits by UTF-8 character, so an accented letter fills a single '9'.
  const std::vector<std::string> chars = Utf8Caracteres(texto);
  std::size_t k = 0;
  std::string out;
  for (char m : mascara) {
    if (m == '9') {
      out += k < chars.size() ? chars[k++] : std::string(1, branco);
    } else {
      out += m;
    }
  }
  return out;
}

std::string FormatarCNPJCPF(std::string_view texto) {
  // The length is counted in characters; any other length comes back unformatted.
  switch (Utf8Tamanho(texto)) {
    case 14:
      // A CNPJ may carry letters in its first 12 characters (12.ABC.345/01DE-35), always shown
      // in upper case.
      return AplicarMascara(Maiusculas(texto), "99.999.999/9999-99");
    case 11:
      return AplicarMascara(texto, "999.999.999-99");
    default:
      return std::string(texto);
  }
}

std::string FormatarFone(std::string_view texto) {
  // Each mask has as many '9's as the length that selects it, so the text fills it exactly.
  switch (Utf8Tamanho(texto)) {
    case 8:
      return AplicarMascara(texto, "9999-9999");
    case 10:
      return AplicarMascara(texto, "(99)9999-9999");
    case 12:
      return AplicarMascara(texto, "99(99)9999-9999", '_');
    case 11:
      return AplicarMascara(texto, "(99)9.9999-9999", '_');
    default:
      return std::string(texto);
  }
}

std::string FormatarCEP(long long cep) {
  // e.g. 1310100 pads to "01310100" and prints "01310-100"; a number with more than 8 digits keeps
  // its plain digits.
  const std::string digitos = PreencherEsquerda(std::to_string(cep), 8, '0');
  return digitos.size() == 8 ? AplicarMascara(digitos, "99999-999") : digitos;
}

// With the default settings "1.5" turns into "1,5", so both forms parse as 1.5; only the first
// thousands separator is replaced.
double TextoParaValor(std::string_view texto) {
  return TextoParaNumero(SubstituirPrimeiro(std::string(texto),
                                            std::string(1, Formato().separadorMilhar),
                                            std::string(1, Formato().separadorDecimal)));
}

// Positions 0-3, 5-6 and 8-9 hold year, month and day; the characters between them are not
// checked.
TDateTime TextoParaData(std::string_view texto) {
  return CodificarData(ParteData(texto, 0, 4, false), ParteData(texto, 5, 2, false),
                       ParteData(texto, 8, 2, false));
}

// Hour at 11, minutes at 14, seconds at 17: "2026-12-10T09:45" reads with 0 seconds, while a text
// that ends before the hour raises.
TDateTime TextoParaDataHora(std::string_view texto) {
  PartesDataHora p;
  p.ano = ParteData(texto, 0, 4, false);
  p.mes = ParteData(texto, 5, 2, false);
  p.dia = ParteData(texto, 8, 2, false);
  p.hora = ParteData(texto, 11, 2, false);
  p.minuto = ParteData(texto, 14, 2, true);
  p.segundo = ParteData(texto, 17, 2, true);
  return CodificarDataHora(p);
}

// e.g. "a;;b" gives "a", "" and "b", and an empty text gives one empty piece.
std::vector<std::string> DividirTexto(std::string_view texto, char separador) {
  std::vector<std::string> partes;
  std::size_t inicio = 0;
  for (std::size_t pos; (pos = texto.find(separador, inicio)) != std::string_view::npos;
       inicio = pos + 1)
    partes.emplace_back(texto.substr(inicio, pos - inicio));
  partes.emplace_back(texto.substr(inicio));
  return partes;
}

std::string IncluirBarraFinal(std::string_view pasta) {
  std::string r(pasta);
  if (!r.empty() && r.back() != SeparadorPasta()) r += SeparadorPasta();
  return r;
}

}  // namespace zv
