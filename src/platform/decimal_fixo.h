#pragma once
// Fixed-decimal text of a number for machine-read formats (XML): "." as separator whatever the
// regional settings, rounding half away from zero on the number's first 15 significant digits, so
// a money value of 10.125 comes out as 10.13 and 1.005 as 1.01 (the binary double of a decimal
// value sits a hair above or below it; the decimal digits are what was meant).
#include <string>

namespace zv {

std::string DecimalFixo(double valor, int casas);

}  // namespace zv
