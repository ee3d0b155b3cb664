#pragma once
// Answer of the situation query (retConsSitCTe). When a cancellation event is linked to the
// CT-e its answer is the one read; otherwise the authorisation protocol's, else the root's.
#include <string>
#include <string_view>

#include "webservices/campos_retorno.h"
#include "webservices/inf_prot.h"

namespace zv {

class TRetConsSitCTe : public TCamposRetorno {
 public:
  // Input: the key asked about (44 digits); events of other keys are then passed over.
  std::string chCTe;
  std::string protCTe;     // authorisation protocol number
  std::string retCancCTe;  // protocol number of the group read (the cancellation's, if any)
  std::string tpEvento;    // "110111" when the group read is a cancellation event's answer
  TInfProt infProt;        // the authorisation protocol as the answer carries it

  // Reads the answer text; true when a group was found and read. Never raises: an answer
  // that cannot be read gives false, with the reason in MotivoLeitura.
  bool InterpretarXml(std::string_view resposta);
};

}  // namespace zv
