#include "webservices/ret_env_cte.h"

namespace zv {

bool TretEnvCTe::InterpretarXml() {
  try {
    Leitor.Grupo = Leitor.Arquivo;
    if (Leitor.ExtrairGrupo(1, "retCTe").empty()) return false;
    LerCamposRetorno(Leitor);
    nProt = Leitor.LerCampo(tcTexto, "nProt").Texto();
    infRec.nRec = Leitor.LerCampo(tcTexto, "nRec").Texto();
    infRec.dhRecbto = Leitor.LerCampo(tcDataHora, "dhRecbto").DataHora();
    infRec.tMed = Leitor.LerCampo(tcInteiro, "tMed").Inteiro();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace zv
