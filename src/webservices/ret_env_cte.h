#pragma once
// Answer of the synchronous CT-e reception (retCTe), with the authorisation protocol inside.
#include <string>

#include "document/leitor.h"
#include "platform/data_hora.h"
#include "webservices/campos_retorno.h"

namespace zv {

class TInfREC {
 public:
  std::string nRec;
  TDateTime dhRecbto = 0;
  int tMed = 0;
};

class TretEnvCTe : public TCamposRetorno {
 public:
  TLeitor Leitor;
  std::string nProt;
  TInfREC infRec;

  // Reads Leitor.Arquivo; true when the group was found and read. Never raises.
  bool InterpretarXml();
};

}  // namespace zv
