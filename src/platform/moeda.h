/*
 * Money held as a 64-bit count of ten-thousandths, so sums and differences are exact integer
 * arithmetic.
 */
#pragma once
// Money: a fixed-point value with four decimal places, held as a count of ten-thousandths.
#include <cmath>
#include <compare>
#include <cstdint>

namespace zv {

class Moeda {
 public:
  constexpr Moeda() = default;
  // Rounds to the nearest ten-thousandth, halves away from zero: 1.23456 becomes 12346, read back
  // as 1.2346.
  static Moeda DeDouble(double v) { return Moeda(std::llround(v * 10000.0)); }
  // Takes the raw count with no scaling: 12345 is 1.2345.
  static constexpr Moeda DeCentesimosDeMilesimo(std::int64_t v) { return Moeda(v); }
  double ComoDouble() const { return static_cast<double>(valor_) / 10000.0; }
  std::int64_t Bruto() const { return valor_; }
  bool Zero() const { return valor_ == 0; }

  Moeda operator+(Moeda o) const { return Moeda(valor_ + o.valor_); }
  Moeda operator-(Moeda o) const { return Moeda(valor_ - o.valor_); }
  Moeda& operator+=(Moeda o) {
    valor_ += o.valor_;
    return *this;
  }
  Moeda& operator-=(Moeda o) {
    valor_ -= o.valor_;
    return *this;
  }
  // Comparison looks at the counts alone.
  auto operator<=>(const Moeda&) const = default;

 private:
  constexpr explicit Moeda(std::int64_t v) : valor_(v) {}
  std::int64_t valor_ = 0;
};

}  // namespace zv
