#include "webservices/ret_cons_reci_cte.h"

namespace zv {

bool TRetConsReciCTe::InterpretarXml() {
  try {
    ProtCTe.clear();
    Leitor.Grupo = Leitor.Arquivo;
    if (Leitor.ExtrairGrupo(1, "retConsReciCTe").empty() &&
        Leitor.ExtrairGrupo(1, "retConsSitCTe").empty())
      return false;
    Leitor.Grupo = Leitor.Arquivo;
    versao = Leitor.LerAtributo("versao=");
    LerCamposRetorno(Leitor);
    nRec = Leitor.LerCampo(tcTexto, "nRec").Texto();
    if (cStat != 104) {
      ProtCTe.emplace_back();
      return true;
    }
    if (Leitor.ExtrairGrupo(1, "infProt").empty()) ProtCTe.emplace_back();
    for (int i = 1; !Leitor.ExtrairGrupo(1, "infProt", i).empty(); ++i) {
      TProtCTeCollectionItem& p = ProtCTe.emplace_back();
      p.LerCamposRetorno(Leitor);
      p.chCTe = Leitor.LerCampo(tcTexto, "chCTe").Texto();
      p.dhRecbto = Leitor.LerCampo(tcDataHora, "dhRecbto").DataHora();
      p.nProt = Leitor.LerCampo(tcTexto, "nProt").Texto();
      p.digVal = Leitor.LerCampo(tcTexto, "digVal").Texto();
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace zv
