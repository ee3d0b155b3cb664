#include "webservices/ret_env_cte.h"

namespace zv {

bool TretEnvCTe::InterpretarXml() {
  try {
    Leitor.Grupo = Leitor.Arquivo;
    if (Leitor.ExtrairGrupo(1, "retCTe").empty()) return false;
    bool ok;
    tpAmb = CodigoParaTpcnTipoAmbiente(ok, Leitor.LerCampo(tcTexto, "tpAmb").Texto());
    verAplic = Leitor.LerCampo(tcTexto, "verAplic").Texto();
    cStat = Leitor.LerCampo(tcInteiro, "cStat").Inteiro();
    xMotivo = Leitor.LerCampo(tcTexto, "xMotivo").Texto();
    nProt = Leitor.LerCampo(tcTexto, "nProt").Texto();
    cUF = Leitor.LerCampo(tcInteiro, "cUF").Inteiro();
    infRec.nRec = Leitor.LerCampo(tcTexto, "nRec").Texto();
    infRec.dhRecbto = Leitor.LerCampo(tcDataHora, "dhRecbto").DataHora();
    infRec.tMed = Leitor.LerCampo(tcInteiro, "tMed").Inteiro();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace zv
