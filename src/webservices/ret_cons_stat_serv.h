#pragma once
// Answer of the service status query (retConsStatServCTe).
#include <string>

#include "document/leitor.h"
#include "platform/data_hora.h"
#include "webservices/campos_retorno.h"

namespace zv {

class TRetConsStatServ : public TCamposRetorno {
 public:
  TLeitor Leitor;
  TDateTime dhRecbto = 0;
  int tMed = 0;
  TDateTime dhRetorno = 0;
  std::string xObs;

  // Reads Leitor.Arquivo; true when the group was found and read. Never raises.
  bool InterpretarXml();
};

}  // namespace zv
