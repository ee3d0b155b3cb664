#pragma once
// The kind of an XML field and the value written to it or read from it. One value type serves
// the generator (any value the model holds) and the reader (what the text converts to).
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/data_hora.h"
#include "platform/moeda.h"

namespace zv {

enum TTipoCampo : int {
  tcTexto,
  tcInteiro,
  tcData,
  tcDataHora,
  tcHora,
  tcDigitos,
  tcDecimal2,
  tcDecimal3,
  tcDecimal4,
  tcInteiro64,
};

class TValorCampo {
 public:
  TValorCampo() = default;  // no value
  TValorCampo(std::string v) : valor_(std::move(v)) {}
  TValorCampo(std::string_view v) : valor_(std::string(v)) {}
  TValorCampo(const char* v) : valor_(std::string(v ? v : "")) {}
  template <std::integral T>
  TValorCampo(T v) : valor_(static_cast<std::int64_t>(v)) {}
  template <std::floating_point T>
  TValorCampo(T v) : valor_(static_cast<double>(v)) {}  // also dates (TDateTime)
  TValorCampo(Moeda v) : valor_(v) {}

  // False for a value never set (a reader's unknown kind).
  bool Definido() const { return !std::holds_alternative<std::monostate>(valor_); }

  // The accessors convert between kinds and never raise: a text that is not a number reads as 0.
  // Numbers as text use the regional format (decimal ",").
  std::string Texto() const;
  std::int64_t Inteiro64() const;
  int Inteiro() const { return static_cast<int>(Inteiro64()); }
  double Numero() const;
  TDateTime DataHora() const { return Numero(); }
  // Rounded to four decimal places.
  Moeda ComoMoeda() const;

 private:
  std::variant<std::monostate, std::string, std::int64_t, double, Moeda> valor_;
};

}  // namespace zv
