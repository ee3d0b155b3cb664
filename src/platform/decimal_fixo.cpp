/*
 * Turns a double into fixed-decimal text by working on its decimal digits rather than its binary
 * value. snprintf supplies the first 15 significant digits and the exponent. The digits are cut
 * where the requested decimal places end, and they are raised by one when the first dropped digit
 * is 5 or more. The result is zero-padded and split at the point. The sign is put back only at the
 * end, so rounding is the same on both sides of zero.
 */
#include "platform/decimal_fixo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zv {

namespace {

constexpr int kDigitosSignificativos = 15;

// Adds one to a text of decimal digits.
void SomarUm(std::string& digitos) {
  // Walks from the last digit: each nine becomes a zero and carries, and the first non-nine takes
  // the one.
  for (std::size_t i = digitos.size(); i-- > 0;) {
    if (digitos[i] != '9') {
      ++digitos[i];
      return;
    }
    digitos[i] = '0';
  }
  // Every digit was a nine, so the number grows by one digit: "999" becomes "1000", which is how
  // 9.995 with 2 places prints "10.00".
  digitos.insert(digitos.begin(), '1');
}

}  // namespace

std::string DecimalFixo(double valor, int casas) {
  // Negative places count as zero, and NaN and the infinities print as zero.
  if (casas < 0) casas = 0;
  if (!std::isfinite(valor)) valor = 0;
  char buf[64];
  // d.dddddddddddddde+XX: the 15 significant digits and the exponent.
  std::snprintf(buf, sizeof buf, "%.*e", kDigitosSignificativos - 1, std::fabs(valor));
  std::string mantissa;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') mantissa += *p;
  const int expoente = *p == 'e' ? std::atoi(p + 1) : 0;

  // The scaled value valor * 10^casas has `inteiros` digits before the point.
  const long inteiros = static_cast<long>(expoente) + 1 + casas;
  std::string escalado;
  // Worked case: 10.125 with 2 places gives mantissa "101250000000000" and exponent 1, so inteiros
  // = 4. The first four digits "1012" are kept and the fifth, '5', rounds them to "1013", read as
  // "10.13". When inteiros is 0 only the first digit decides, so 0.005 with 2 places becomes "1",
  // that is 0.01.
  if (inteiros <= 0) {
    escalado = (inteiros == 0 && mantissa[0] >= '5') ? "1" : "0";
  } else if (inteiros >= static_cast<long>(mantissa.size())) {
    // The value has more integer digits than the 15 significant ones, so the rest are zeros.
    escalado = mantissa + std::string(static_cast<std::size_t>(inteiros) - mantissa.size(), '0');
  } else {
    escalado = mantissa.substr(0, static_cast<std::size_t>(inteiros));
    if (mantissa[static_cast<std::size_t>(inteiros)] >= '5') SomarUm(escalado);
  }
  // Keeps at least one digit before the point: "1" with 2 places becomes "001", and so "0.01".
  if (escalado.size() < static_cast<std::size_t>(casas) + 1)
    escalado.insert(0, static_cast<std::size_t>(casas) + 1 - escalado.size(), '0');

  std::string texto = escalado.substr(0, escalado.size() - static_cast<std::size_t>(casas));
  if (casas > 0) texto += "." + escalado.substr(escalado.size() - static_cast<std::size_t>(casas));
  // The minus sign is added only when the rounded digits are not all zero, so -0.001 with 2 places
  // prints "0.00".
  const bool zero = escalado.find_first_not_of('0') == std::string::npos;
  if (valor < 0 && !zero) texto.insert(0, "-");
  return texto;
}

}  // namespace zv
