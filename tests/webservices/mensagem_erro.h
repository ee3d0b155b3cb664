#pragma once
// The message of the zv::Erro an action raises, or "(no error)".
#include <functional>
#include <string>

#include "platform/erro.h"

namespace zvtest {

inline std::string MensagemDoErro(const std::function<void()>& acao) {
  try {
    acao();
  } catch (const zv::Erro& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace zvtest
