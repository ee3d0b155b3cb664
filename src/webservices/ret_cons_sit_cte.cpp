#include "webservices/ret_cons_sit_cte.h"

namespace zv {

namespace {
constexpr std::string_view kEventoCancelamento = "110111";
}

bool TRetConsSitCTe::InterpretarXml() {
  try {
    Leitor.Grupo = Leitor.Arquivo;
    if (!Leitor.ExtrairGrupo(1, "protCTe").empty())
      protCTe = Leitor.LerCampo(tcTexto, "nProt").Texto();

    bool cancelamento = false;
    for (int i = 1; !cancelamento && !Leitor.ExtrairGrupo(1, "procEventoCTe", i).empty(); ++i) {
      if (Leitor.LerCampo(tcTexto, "tpEvento").Texto() != kEventoCancelamento) continue;
      cancelamento = !Leitor.ExtrairGrupo(2, "retEventoCTe").empty();
    }
    if (!cancelamento && Leitor.ExtrairGrupo(1, "protCTe").empty() &&
        Leitor.ExtrairGrupo(1, "retConsSitCTe").empty())
      return false;

    LerCamposRetorno(Leitor);
    retCancCTe = Leitor.LerCampo(tcTexto, "nProt").Texto();
    tpEvento = Leitor.LerCampo(tcTexto, "tpEvento").Texto();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace zv
