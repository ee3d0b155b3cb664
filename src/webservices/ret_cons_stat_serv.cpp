#include "webservices/ret_cons_stat_serv.h"

namespace zv {

bool TRetConsStatServ::InterpretarXml() {
  try {
    Leitor.Grupo = Leitor.Arquivo;
    if (Leitor.ExtrairGrupo(1, "retConsStatServCTe").empty()) return false;
    LerCamposRetorno(Leitor);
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
