#pragma once
// The fields with which every authority answer reports its outcome, shared by the answer
// readers and the services that keep them.
#include <string>

#include "document/conversao.h"
#include "webservices/resposta_xml.h"

namespace zv {

struct TCamposRetorno {
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;

  // Reads them from the direct children of `grupo` (absent fields read as empty or 0).
  void LerCamposRetorno(const TRespostaXml& resposta, TNoXml grupo);
};

}  // namespace zv
