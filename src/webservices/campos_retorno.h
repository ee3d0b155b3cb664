#pragma once
// The fields with which every authority answer reports its outcome, shared by the answer
// readers and the services that keep them, and the one way every answer reader reads its text.
#include <functional>
#include <string>
#include <string_view>

#include "document/conversao.h"
#include "webservices/resposta_xml.h"

namespace zv {

struct TCamposRetorno {
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  // Why the last answer could not be read (not well-formed, its group missing, a malformed
  // number or date); empty when it was read.
  std::string MotivoLeitura;

  // Reads them from the direct children of `grupo` (absent fields read as empty or 0).
  void LerCamposRetorno(const TRespostaXml& resposta, TNoXml grupo);

 protected:
  // The error contract of every answer reader: the text is parsed in namespace `ns` and given
  // to `ler`, which returns false when the answer's group is missing. Never raises: an answer
  // that cannot be read gives false, with the reason in MotivoLeitura.
  bool LerResposta(std::string_view texto, std::string_view ns,
                   const std::function<bool(const TRespostaXml&)>& ler);
};

}  // namespace zv
