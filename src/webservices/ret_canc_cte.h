#pragma once
// Answer of the legacy cancellation (retCancCTe).
#include <string>

#include "document/leitor.h"
#include "platform/data_hora.h"
#include "webservices/campos_retorno.h"

namespace zv {

class TRetCancCTe : public TCamposRetorno {
 public:
  TLeitor Leitor;
  // Read only when the cancellation was granted (101).
  std::string chCTe;
  TDateTime dhRecbto = 0;
  std::string nProt;

  // Reads Leitor.Arquivo; true when infCanc was found. A malformed date raises.
  bool InterpretarXml();
};

}  // namespace zv
