#pragma once
// A rejection found while checking a message: the services stop at the first one and answer
// with its code and reason.
#include <string>

#include "codigos.h"

namespace zv::sim {

struct Rejeicao {
  int cStat;
  std::string xMotivo;
};

// Throws the rejection with the manual's reason, and the detail appended when there is one.
[[noreturn]] inline void Rejeitar(int cStat, const std::string& detalhe = "") {
  throw Rejeicao{cStat, detalhe.empty() ? MotivoDoCodigo(cStat) : MotivoComDetalhe(cStat, detalhe)};
}

}  // namespace zv::sim
