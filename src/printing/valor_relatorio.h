#pragma once
// The values a data connection hands to the report engine: one typed cell per declared column.
#include <string>
#include <variant>
#include <vector>

#include "platform/data_hora.h"
#include "platform/moeda.h"

namespace zv {

enum class TTipoColuna { Texto, Moeda, DataHora, Blob };

struct TColuna {
  std::string nome;
  TTipoColuna tipo = TTipoColuna::Texto;
  int largura = 0;  // a hint to the template; values are never cut to it
};

// Bytes of a binary column (an image file held in memory).
struct TBytes {
  std::string dados;
  bool operator==(const TBytes&) const = default;
};

class TValor {
 public:
  TValor() = default;  // null
  static TValor Texto(std::string texto) { return TValor(std::move(texto)); }
  static TValor DeMoeda(Moeda valor) { return TValor(valor); }
  static TValor DataHora(TDateTime valor) { return TValor(valor); }
  static TValor Blob(std::string bytes) { return TValor(TBytes{std::move(bytes)}); }

  bool Nulo() const { return std::holds_alternative<std::monostate>(valor_); }
  bool EhTexto() const { return std::holds_alternative<std::string>(valor_); }
  bool EhMoeda() const { return std::holds_alternative<Moeda>(valor_); }
  bool EhDataHora() const { return std::holds_alternative<TDateTime>(valor_); }
  bool EhBlob() const { return std::holds_alternative<TBytes>(valor_); }
  // Each accessor expects the matching kind.
  const std::string& ComoTexto() const { return std::get<std::string>(valor_); }
  Moeda ComoMoeda() const { return std::get<Moeda>(valor_); }
  TDateTime ComoDataHora() const { return std::get<TDateTime>(valor_); }
  const std::string& ComoBlob() const { return std::get<TBytes>(valor_).dados; }
  // Whether a value of this kind may fill a column of the given type (null fits every column).
  bool CabeEm(TTipoColuna tipo) const;

  bool operator==(const TValor& o) const = default;

 private:
  using Variante = std::variant<std::monostate, std::string, Moeda, TDateTime, TBytes>;
  template <typename T>
  explicit TValor(T v) : valor_(std::move(v)) {}
  Variante valor_;
};

}  // namespace zv
