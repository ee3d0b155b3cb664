#pragma once
// Answer of the service status query (retConsStatServCTe).
#include <string>

#include "document/conversao.h"
#include "document/leitor.h"
#include "platform/data_hora.h"

namespace zv {

class TRetConsStatServ {
 public:
  TLeitor Leitor;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  TDateTime dhRecbto = 0;
  int tMed = 0;
  TDateTime dhRetorno = 0;
  std::string xObs;

  // Reads Leitor.Arquivo; true when the group was found and read. Never raises.
  bool InterpretarXml();
};

}  // namespace zv
