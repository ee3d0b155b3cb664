#include "webservices/campos_retorno.h"

namespace zv {

void TCamposRetorno::LerCamposRetorno(const TLeitor& leitor) {
  bool ok;
  tpAmb = CodigoParaTpcnTipoAmbiente(ok, leitor.LerCampo(tcTexto, "tpAmb").Texto());
  verAplic = leitor.LerCampo(tcTexto, "verAplic").Texto();
  cStat = leitor.LerCampo(tcInteiro, "cStat").Inteiro();
  xMotivo = leitor.LerCampo(tcTexto, "xMotivo").Texto();
  cUF = leitor.LerCampo(tcInteiro, "cUF").Inteiro();
}

}  // namespace zv
