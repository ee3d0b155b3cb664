#pragma once
// Request of the service status query (consStatServCTe).
#include "document/conversao.h"
#include "document/gerador.h"

namespace zv {

class TConsStatServ {
 public:
  TGerador Gerador;
  TpcnSchema schema = TsPL400;
  TpcnTipoAmbiente tpAmb = taProducao;
  int cUF = 0;

  // The message goes to Gerador.ArquivoFormatoXML; true when no alert was recorded.
  bool MontarXml();
};

}  // namespace zv
