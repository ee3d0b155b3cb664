#include "webservices/ret_inut_cte.h"

namespace zv {

bool TRetInutCTe::InterpretarXml() {
  if (Leitor.ExtrairGrupo(1, "infInut").empty()) return false;
  LerCamposRetorno(Leitor);
  ano = Leitor.LerCampo(tcInteiro, "ano").Inteiro();
  CNPJ = Leitor.LerCampo(tcTexto, "CNPJ").Texto();
  Modelo = Leitor.LerCampo(tcInteiro, "mod").Inteiro();
  Serie = Leitor.LerCampo(tcInteiro, "serie").Inteiro();
  nNFIni = Leitor.LerCampo(tcInteiro, "nNFIni").Inteiro();
  nNFFin = Leitor.LerCampo(tcInteiro, "nNFFin").Inteiro();
  dhRecbto = Leitor.LerCampo(tcDataHora, "dhRecbto").DataHora();
  nProt = Leitor.LerCampo(tcTexto, "nProt").Texto();
  return true;
}

}  // namespace zv
