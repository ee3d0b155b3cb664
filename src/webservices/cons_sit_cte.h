#pragma once
// Request of the situation query of one CT-e (consSitCTe).
#include <string>

#include "document/conversao.h"
#include "document/gerador.h"

namespace zv {

class TConsSitCTe {
 public:
  TGerador Gerador;
  TpcnSchema schema = TsPL400;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string chCTe;

  // The message goes to Gerador.ArquivoFormatoXML; true when no alert was recorded.
  bool MontarXml();
};

}  // namespace zv
