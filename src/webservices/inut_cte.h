#pragma once
// Request of the voiding of a range of CT-e numbers that were never used (inutCTe).
#include <string>

#include "document/conversao.h"
#include "document/gerador.h"

namespace zv {

class TinutCTe {
 public:
  TGerador Gerador;
  TpcnSchema schema = TsPL300;
  TpcnTipoAmbiente tpAmb = taProducao;
  int cUF = 0;
  int ano = 0;
  std::string CNPJ;
  int modelo = 0;
  int serie = 0;
  int nNFIni = 0;
  int nNFFin = 0;
  std::string xJust;
  // Set by MontarXml: "ID" + state, CNPJ as given, model, series, first and last number.
  std::string ID;

  // The message goes to Gerador.ArquivoFormatoXML; true when no alert was recorded.
  bool MontarXml();
};

}  // namespace zv
