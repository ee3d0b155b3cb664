#pragma once
// Request of the taxpayer registry query (ConsCad): the state and exactly one identifier, the
// first given of state registration (IE), CNPJ and CPF.
#include <string>

#include "document/conversao.h"
#include "document/gerador.h"

namespace zv {

class TConsCad {
 public:
  TGerador Gerador;
  TpcnSchema schema = TsPL200;
  std::string UF;
  std::string IE;
  std::string CNPJ;
  std::string CPF;

  // The message goes to Gerador.ArquivoFormatoXML; true when no alert was recorded.
  bool MontarXml();
};

}  // namespace zv
