#include "webservices/ret_canc_cte.h"

namespace zv {

bool TRetCancCTe::InterpretarXml() {
  if (Leitor.ExtrairGrupo(1, "infCanc").empty()) return false;
  LerCamposRetorno(Leitor);
  if (cStat == 101) {
    chCTe = Leitor.LerCampo(tcTexto, "chCTe").Texto();
    dhRecbto = Leitor.LerCampo(tcDataHora, "dhRecbto").DataHora();
    nProt = Leitor.LerCampo(tcTexto, "nProt").Texto();
  }
  return true;
}

}  // namespace zv
