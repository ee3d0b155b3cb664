#pragma once
// Request of the legacy cancellation of a CT-e (cancCTe), from before cancellation became an
// event.
#include <string>

#include "document/conversao.h"
#include "document/gerador.h"

namespace zv {

class TcancCTe {
 public:
  TGerador Gerador;
  TpcnSchema Schema = TsPL300;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string chCTe;
  std::string nProt;
  std::string xJust;

  // The message goes to Gerador.ArquivoFormatoXML; true when no alert was recorded.
  bool MontarXml();
};

}  // namespace zv
