/*
 * Holds one XML field value as text, 64-bit integer, double or Moeda, and converts on demand to
 * whichever kind a caller reads. Conversions never throw: unusable input becomes 0, empty text or
 * a zero Moeda.
 */
#include "document/valor_campo.h"

#include <cmath>

#include "platform/formato_regional.h"

namespace zv {

namespace {

// NaN, infinities and magnitudes above 9.2e18 give 0, which keeps the cast within int64. llrint
// rounds in the current mode, to nearest with ties to even by default, so 2.5 gives 2.
std::int64_t Arredondar(double v) {
  if (!std::isfinite(v)) return 0;
  constexpr double kLimite = 9.2e18;
  if (v > kLimite || v < -kLimite) return 0;
  return static_cast<std::int64_t>(std::llrint(v));
}

}  // namespace

std::string TValorCampo::Texto() const {
  // An unset value (monostate) gives empty text.
  if (const auto* s = std::get_if<std::string>(&valor_)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&valor_)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&valor_)) return NumeroParaTexto(*d);
  if (const auto* m = std::get_if<Moeda>(&valor_)) return NumeroParaTexto(m->ComoDouble());
  return {};
}

std::int64_t TValorCampo::Inteiro64() const {
  if (const auto* i = std::get_if<std::int64_t>(&valor_)) return *i;
  if (const auto* d = std::get_if<double>(&valor_)) return Arredondar(*d);
  if (const auto* m = std::get_if<Moeda>(&valor_)) return Arredondar(m->ComoDouble());
  if (const auto* s = std::get_if<std::string>(&valor_)) {
    long long v = 0;
    // Integer parsing comes first, so long digit strings keep every digit. Only text that fails it
    // is read as a decimal number and rounded.
    if (TentarTextoParaInteiro(*s, v)) return v;
    double d = 0;
    return TentarTextoParaNumero(*s, d) ? Arredondar(d) : 0;
  }
  return 0;
}

double TValorCampo::Numero() const {
  if (const auto* d = std::get_if<double>(&valor_)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&valor_)) return static_cast<double>(*i);
  if (const auto* m = std::get_if<Moeda>(&valor_)) return m->ComoDouble();
  if (const auto* s = std::get_if<std::string>(&valor_)) {
    double d = 0;
    return TentarTextoParaNumero(*s, d) ? d : 0;
  }
  return 0;
}

Moeda TValorCampo::ComoMoeda() const {
  if (const auto* m = std::get_if<Moeda>(&valor_)) return *m;
  const double v = Numero();
  // Values that are non-finite or above 9.0e14 in magnitude give a default Moeda instead of a
  // conversion.
  if (!std::isfinite(v) || std::fabs(v) > 9.0e14) return Moeda();
  return Moeda::DeDouble(v);
}

}  // namespace zv
