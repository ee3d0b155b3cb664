#pragma once
// The fields of one line of the TXT input and the checks every section applies to them. Field 0
// is the section keyword; the sections number their fields from 1. Each check either returns the
// converted value or raises zv::Erro with the field's own message, which ends the import.
//
// Presence rules:
//   must         the field exists and passes its kind's check (Texto..., Inteiro, Valor, ...)
//   must exist   the field exists, any value, empty too (Existente)
//   if not blank the field exists; a blank field leaves the model as it was (...SeNaoBranco)
//   optional     a missing or unconvertible field is skipped silently (...Opcional)
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/data_hora.h"
#include "platform/moeda.h"

namespace zv {

class TCamposTXT {
 public:
  // `linha` is the line's number in the file (0: none), named by every field error.
  explicit TCamposTXT(std::vector<std::string> campos, std::size_t linha = 0)
      : campos_(std::move(campos)), linha_(linha) {}

  // Number of fields after the keyword.
  int Quantidade() const { return static_cast<int>(campos_.size()) - 1; }
  bool Existe(int n) const { return n >= 1 && n <= Quantidade(); }
  const std::string& Palavra() const { return campos_.front(); }
  // The text of a field known to exist.
  const std::string& Campo(int n) const { return campos_.at(static_cast<std::size_t>(n)); }

  // must exist: the text as written.
  const std::string& Existente(int n, const std::string& mensagem) const;
  // required text, must: not blank after trimming; stored as written.
  const std::string& Preenchido(int n, const std::string& mensagem) const;
  int Inteiro(int n, const std::string& mensagem) const;
  // A decimal number with "." or "," as decimal mark, rounded to four decimals.
  Moeda Valor(int n, const std::string& mensagem) const;
  // "yyyy-mm-dd" and "yyyy-mm-dd hh:nn:ss", read by position.
  TDateTime Data(int n, const std::string& mensagem) const;
  TDateTime DataHora(int n, const std::string& mensagem) const;
  // An integer from the field's list of codes, stored as the member paired with it.
  template <class E>
  void Codigo(int n, E& destino,
              std::initializer_list<std::pair<int, std::type_identity_t<E>>> codigos,
              const std::string& mensagem) const {
    const int lido = Inteiro(n, mensagem);
    for (const auto& [codigo, valor] : codigos) {
      if (codigo == lido) {
        destino = valor;
        return;
      }
    }
    RejeitarCampo(n, mensagem);
  }

  void TextoSeNaoBranco(int n, std::string& destino, const std::string& mensagem) const;
  void InteiroSeNaoBranco(int n, int& destino, const std::string& mensagem) const;
  void ValorSeNaoBranco(int n, Moeda& destino, const std::string& mensagem) const;

  // A present field replaces the text, also when empty.
  void TextoOpcional(int n, std::string& destino) const;
  void InteiroOpcional(int n, int& destino) const;
  // Taken only when present, not blank and convertible.
  void ValorOpcional(int n, Moeda& destino) const;

  [[noreturn]] static void Rejeitar(const std::string& mensagem);
  // The field's error with the value read and the line: `msg: "2.500,00" (linha 9)`.
  [[noreturn]] void RejeitarCampo(int n, const std::string& mensagem) const;

 private:
  bool Branco(int n) const;
  std::vector<std::string> campos_;
  std::size_t linha_ = 0;
};

}  // namespace zv
