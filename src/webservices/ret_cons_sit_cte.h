#pragma once
// Answer of the situation query (retConsSitCTe). When a cancellation event is linked to the
// CT-e its answer is the one read; otherwise the authorisation protocol's, else the root's.
#include <string>

#include "document/conversao.h"
#include "document/leitor.h"

namespace zv {

class TRetConsSitCTe {
 public:
  TLeitor Leitor;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  std::string protCTe;     // authorisation protocol number
  std::string retCancCTe;  // protocol number of the group read (the cancellation's, if any)
  std::string tpEvento;    // "110111" when the group read is a cancellation event's answer

  // Reads Leitor.Arquivo; true when a group was found and read. Never raises.
  bool InterpretarXml();
};

}  // namespace zv
