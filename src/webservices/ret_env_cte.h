#pragma once
// Answer of the synchronous CT-e reception (retCTe), with the authorisation protocol inside.
#include <string>
#include <string_view>

#include "platform/data_hora.h"
#include "webservices/campos_retorno.h"
#include "webservices/inf_prot.h"

namespace zv {

class TInfREC {
 public:
  std::string nRec;
  TDateTime dhRecbto = 0;
  int tMed = 0;
};

class TretEnvCTe : public TCamposRetorno {
 public:
  std::string nProt;
  TInfREC infRec;
  // The protocol as the answer carries it; whether it may be attached is for the caller to check.
  TInfProt infProt;

  // Reads the answer text; true when the group was found and read. Never raises: an answer
  // that cannot be read gives false, with the reason in MotivoLeitura.
  bool InterpretarXml(std::string_view resposta);
};

}  // namespace zv
