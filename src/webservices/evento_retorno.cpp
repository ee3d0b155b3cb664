#include "webservices/evento_retorno.h"

namespace zv {

namespace {
bool EventoRegistrado(int cStat) {
  return cStat == 134 || cStat == 135 || cStat == 136;
}
}  // namespace

bool TEventoRetorno::InterpretarXml() {
  Leitor.Grupo = Leitor.Arquivo;
  if (Leitor.ExtrairGrupo(1, "retEventoCTe").empty()) return false;
  versao = Leitor.LerAtributo("versao");
  if (Leitor.ExtrairGrupo(2, "infEvento").empty()) {
    Leitor.ExtrairGrupo(1, "retEventoCTe");
    TProtRetEventoCollectionItem item;
    item.cStat = Leitor.LerCampo(tcInteiro, "cStat").Inteiro();
    item.xMotivo = Leitor.LerCampo(tcTexto, "xMotivo").Texto();
    RetEvento.push_back(std::move(item));
    return true;
  }
  Id = Leitor.LerCampo(tcInteiro64, "Id").Inteiro64();
  LerCamposRetorno(Leitor);
  cOrgao = Leitor.LerCampo(tcInteiro, "cOrgao").Inteiro();
  if (EventoRegistrado(cStat)) {
    chCTe = Leitor.LerCampo(tcTexto, "chCTe").Texto();
    tpEvento = Leitor.LerCampo(tcTexto, "tpEvento").Texto();
    xEvento = Leitor.LerCampo(tcTexto, "xEvento").Texto();
    nSeqEvento = Leitor.LerCampo(tcInteiro, "nSeqEvento").Inteiro();
    dhRegEvento = Leitor.LerCampo(tcDataHora, "dhRegEvento").DataHora();
    nProt = Leitor.LerCampo(tcInteiro64, "nProt").Inteiro64();
    Signature = Leitor.ExtrairGrupo(3, "Signature");
  }
  return true;
}

}  // namespace zv
