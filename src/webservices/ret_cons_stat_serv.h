#pragma once
// Answer of the service status query (retConsStatServCTe).
#include <string>
#include <string_view>

#include "platform/data_hora.h"
#include "webservices/campos_retorno.h"

namespace zv {

class TRetConsStatServ : public TCamposRetorno {
 public:
  TDateTime dhRecbto = 0;
  int tMed = 0;
  TDateTime dhRetorno = 0;
  std::string xObs;

  // Reads the answer text; true when the group was found and read. Never raises: an answer
  // that cannot be read gives false, with the reason in MotivoLeitura.
  bool InterpretarXml(std::string_view resposta);
};

}  // namespace zv
