#pragma once
// The one exception type of the program: it carries the Portuguese message that ends up in the
// result line, unchanged.
#include <stdexcept>
#include <string>

namespace zv {

class Erro : public std::runtime_error {
 public:
  explicit Erro(const std::string& mensagem) : std::runtime_error(mensagem) {}
};

// An answer of the authority that ends the operation: its reason, and its status code apart so
// that the outcome can show both.
class ErroAutoridade : public Erro {
 public:
  ErroAutoridade(int cStat, const std::string& motivo) : Erro(motivo), cStat_(cStat) {}
  int cStat() const { return cStat_; }

 private:
  int cStat_;
};

// A text that does not convert to a number or a date.
class ErroConversao : public Erro {
 public:
  explicit ErroConversao(const std::string& mensagem) : Erro(mensagem) {}
};

}  // namespace zv
