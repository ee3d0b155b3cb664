#pragma once
// Answer of the situation query (retConsSitCTe). When a cancellation event is linked to the
// CT-e its answer is the one read; otherwise the authorisation protocol's, else the root's.
#include <string>

#include "document/leitor.h"
#include "webservices/campos_retorno.h"
#include "webservices/inf_prot.h"

namespace zv {

class TRetConsSitCTe : public TCamposRetorno {
 public:
  TLeitor Leitor;
  // Input: the key asked about (44 digits); events of other keys are then passed over.
  std::string chCTe;
  std::string protCTe;     // authorisation protocol number
  std::string retCancCTe;  // protocol number of the group read (the cancellation's, if any)
  std::string tpEvento;    // "110111" when the group read is a cancellation event's answer
  TInfProt infProt;        // the authorisation protocol as the answer carries it

  // Reads Leitor.Arquivo; true when a group was found and read. Never raises.
  bool InterpretarXml();
};

}  // namespace zv
