#pragma once
// The SOAP header message of the registry query (cabecMsg).
#include <string>

#include "document/gerador.h"

namespace zv {

class TCabecalho {
 public:
  TGerador Gerador;
  std::string Versao;  // kept for the callers; the message carries only VersaoDados
  std::string VersaoDados;

  // The message goes to Gerador.ArquivoFormatoXML; true when no alert was recorded.
  bool MontarXml();
};

}  // namespace zv
