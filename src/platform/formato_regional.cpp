/*
 * Holds the process's one set of separators and the number conversions that read them on every
 * call, so a change made through Formato() affects every later conversion. FormatarNumero splits a
 * pattern into prefix, digit body and suffix, rounds through DecimalFixo, then trims, pads and
 * groups the digits. NumeroParaTexto searches for the shortest text that reads back. The parsing
 * functions accept the current decimal separator and require the whole trimmed text to be
 * consumed.
 */
#include "platform/formato_regional.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/decimal_fixo.h"
#include "platform/erro.h"
#include "platform/texto.h"

namespace zv {

// A function-local static: created on first use and shared by all callers.
FormatoRegional& Formato() {
  static FormatoRegional formato;
  return formato;
}

std::string FormatarNumero(std::string_view formato, double valor) {
  // Sections separated by ';' (positive;negative;zero): only the first is used for non-negative
  // values and the second, when present, for negative ones.
  std::string_view f = formato;
  // A negative value with a second section uses that section and its absolute value, so the
  // section's own text supplies any sign and no '-' is added.
  const std::size_t ponto_virgula = formato.find(';');
  bool negativo = valor < 0;
  if (ponto_virgula != std::string_view::npos) {
    if (negativo) {
      f = formato.substr(ponto_virgula + 1);
      const std::size_t outro = f.find(';');
      if (outro != std::string_view::npos) f = f.substr(0, outro);
      negativo = false;
      valor = -valor;
    } else {
      f = formato.substr(0, ponto_virgula);
    }
  }
  std::size_t primeiro = f.find_first_of("0#");
  // A section with no digit placeholder is returned as literal text.
  if (primeiro == std::string_view::npos) return std::string(f);
  // The body runs from the first '0' or '#' to the last placeholder, '.' or ','; what lies outside
  // it is the literal prefix and suffix.
  std::size_t ultimo = f.find_last_of("0#.,");
  const std::string prefixo(f.substr(0, primeiro));
  const std::string sufixo(f.substr(ultimo + 1));
  const std::string_view corpo = f.substr(primeiro, ultimo - primeiro + 1);
  const std::size_t ponto = corpo.find('.');
  const std::string_view inteira = corpo.substr(0, ponto);
  const std::string_view decimal =
      ponto == std::string_view::npos ? std::string_view{} : corpo.substr(ponto + 1);
  const bool agrupar = inteira.find(',') != std::string_view::npos;
  int minInteiros = 0;
  for (char c : inteira)
    if (c == '0') ++minInteiros;
  // Decimal places are mandatory up to the last '0' and optional for '#': "0.0#" means at least 1
  // and at most 2.
  int maxDecimais = 0, minDecimais = 0;
  for (char c : decimal) {
    if (c == '0') {
      ++maxDecimais;
      minDecimais = maxDecimais;
    } else if (c == '#') {
      ++maxDecimais;
    }
  }
  // Half away from zero on the decimal digits that were meant, not on the binary value.
  const std::string texto = DecimalFixo(std::fabs(valor), maxDecimais);
  // Worked case: "#,##0.00" with 1234.567 rounds to "1234.57". The integer part gets one mandatory
  // digit and grouping, giving "1.234,57" with the default separators.
  std::string parteInt = texto.substr(0, texto.find('.'));
  std::string parteDec = maxDecimais > 0 ? texto.substr(texto.find('.') + 1) : "";
  // Trailing zeros are dropped down to the mandatory count, so "0.##" prints 2.50 as "2,5".
  while (static_cast<int>(parteDec.size()) > minDecimais && !parteDec.empty() &&
         parteDec.back() == '0')
    parteDec.pop_back();
  // With no mandatory integer digit, a value below one prints no integer part: "#.##" prints 0.5
  // as ",5".
  if (parteInt == "0" && minInteiros == 0) parteInt.clear();
  while (static_cast<int>(parteInt.size()) < minInteiros) parteInt.insert(0, "0");
  if (agrupar) {
    // Separators are inserted from the right, and each insert shifts only digits already past it:
    // "1234567" becomes "1.234.567".
    for (int i = static_cast<int>(parteInt.size()) - 3; i > 0; i -= 3)
      parteInt.insert(static_cast<std::size_t>(i), 1, Formato().separadorMilhar);
  }
  // The zero test looks at the rounded text, so -0.001 with "0.00" prints "0,00" without a sign.
  const bool zero =
      std::all_of(texto.begin(), texto.end(), [](char c) { return c == '0' || c == '.'; });
  std::string out = prefixo;
  if (negativo && !zero) out += '-';
  out += parteInt;
  if (!parteDec.empty()) {
    out += Formato().separadorDecimal;
    out += parteDec;
  }
  out += sufixo;
  return out;
}

std::string NumeroParaTexto(double valor) {
  char buf[64];
  // Tries 1 to 17 significant digits and keeps the first text that strtod reads back exactly; 0.1
  // stops at "0.1", and 17 digits suffice for any double.
  for (int precisao = 1; precisao <= 17; ++precisao) {
    std::snprintf(buf, sizeof buf, "%.*g", precisao, valor);
    if (std::strtod(buf, nullptr) == valor) break;
  }
  std::string s(buf);
  // Exponent notation is replaced by fixed notation with 15 decimals, trailing zeros trimmed:
  // 1e-05 prints as "0.00001".
  if (s.find('e') != std::string::npos || s.find('E') != std::string::npos) {
    std::snprintf(buf, sizeof buf, "%.15f", valor);
    s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // The text is built with '.', and the current decimal separator takes its place only here.
  for (char& c : s)
    if (c == '.') c = Formato().separadorDecimal;
  return s;
}

bool TentarTextoParaNumero(std::string_view texto, double& valor) {
  std::string s = Trim(texto);
  // Empty or blank text fails.
  if (s.empty()) return false;
  const char dec = Formato().separadorDecimal;
  // The current decimal separator becomes '.', and a '.' that is not the decimal separator makes
  // the text fail, so with ',' as separator "1.5" is rejected.
  for (char& c : s) {
    if (c == dec) {
      c = '.';
    } else if (c == '.' && dec != '.') {
      return false;
    }
  }
  const char* ini = s.c_str();
  // from_chars takes no leading '+', so one is skipped.
  if (*ini == '+') ++ini;
  const auto r = std::from_chars(ini, s.c_str() + s.size(), valor);
  // The whole trimmed text must be consumed; out-of-range values, and the infinities and NaN that
  // from_chars accepts, are refused.
  return r.ec == std::errc() && r.ptr == s.c_str() + s.size() && std::isfinite(valor);
}

double TextoParaNumero(std::string_view texto) {
  double v = 0;
  if (!TentarTextoParaNumero(texto, v))
    throw ErroConversao("'" + std::string(texto) + "' is not a valid floating point value");
  return v;
}

bool TentarTextoParaInteiro(std::string_view texto, long long& valor) {
  std::string s = Trim(texto);
  const char* ini = s.c_str();
  if (*ini == '+') ++ini;
  const auto r = std::from_chars(ini, s.c_str() + s.size(), valor);
  // c_str of an empty string still points at a terminator, and the empty text is refused here
  // after parsing.
  return !s.empty() && r.ec == std::errc() && r.ptr == s.c_str() + s.size();
}

int TextoParaInteiro(std::string_view texto) {
  long long v = 0;
  // Values outside 32 bits raise just as malformed text does.
  if (!TentarTextoParaInteiro(texto, v) || v < INT32_MIN || v > INT32_MAX)
    throw ErroConversao("'" + std::string(texto) + "' is not a valid integer value");
  return static_cast<int>(v);
}

int TextoParaInteiroDef(std::string_view texto, int padrao) {
  long long v = 0;
  // Any failure, including a value beyond 32 bits, returns padrao.
  if (!TentarTextoParaInteiro(texto, v) || v < INT32_MIN || v > INT32_MAX) return padrao;
  return static_cast<int>(v);
}

}  // namespace zv
