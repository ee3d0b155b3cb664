#include "webservices/ret_cons_cad.h"

namespace zv {

bool TRetConsCad::InterpretarXml() {
  try {
    InfCad.clear();
    Leitor.Grupo = Leitor.Arquivo;
    if (Leitor.ExtrairGrupo(1, "infCons").empty()) return false;
    LerCamposRetorno(Leitor);
    UF = Leitor.LerCampo(tcTexto, "UF").Texto();
    IE = Leitor.LerCampo(tcTexto, "IE").Texto();
    CNPJ = Leitor.LerCampo(tcTexto, "CNPJ").Texto();
    CPF = Leitor.LerCampo(tcTexto, "CPF").Texto();
    dhCons = Leitor.LerCampo(tcDataHora, "dhCons").DataHora();
    if (Leitor.ExtrairGrupo(2, "infCad").empty()) InfCad.emplace_back();
    for (int i = 1; !Leitor.ExtrairGrupo(2, "infCad", i).empty(); ++i) {
      TInfCadCollectionItem& item = InfCad.emplace_back();
      item.IE = Leitor.LerCampo(tcTexto, "IE").Texto();
      item.CNPJ = Leitor.LerCampo(tcTexto, "CNPJ").Texto();
      item.CPF = Leitor.LerCampo(tcTexto, "CPF").Texto();
      item.UF = Leitor.LerCampo(tcTexto, "UF").Texto();
      item.cSit = Leitor.LerCampo(tcInteiro, "cSit").Inteiro();
      item.xNome = Leitor.LerCampo(tcTexto, "xNome").Texto();
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace zv
