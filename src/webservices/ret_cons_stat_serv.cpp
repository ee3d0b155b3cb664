#include "webservices/ret_cons_stat_serv.h"

namespace zv {

bool TRetConsStatServ::InterpretarXml() {
  try {
    Leitor.Grupo = Leitor.Arquivo;
    if (Leitor.ExtrairGrupo(1, "retConsStatServCTe").empty()) return false;
    bool ok;
    tpAmb = CodigoParaTpcnTipoAmbiente(ok, Leitor.LerCampo(tcTexto, "tpAmb").Texto());
    verAplic = Leitor.LerCampo(tcTexto, "verAplic").Texto();
    cStat = Leitor.LerCampo(tcInteiro, "cStat").Inteiro();
    xMotivo = Leitor.LerCampo(tcTexto, "xMotivo").Texto();
    cUF = Leitor.LerCampo(tcInteiro, "cUF").Inteiro();
    dhRecbto = Leitor.LerCampo(tcDataHora, "dhRecbto").DataHora();
    tMed = Leitor.LerCampo(tcInteiro, "tMed").Inteiro();
    dhRetorno = Leitor.LerCampo(tcDataHora, "dhRetorno").DataHora();
    xObs = Leitor.LerCampo(tcTexto, "xObs").Texto();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace zv
