#include "webservices/campos_retorno.h"

namespace zv {

void TCamposRetorno::LerCamposRetorno(const TRespostaXml& resposta, TNoXml grupo) {
  bool ok;
  tpAmb = CodigoParaTpcnTipoAmbiente(ok, resposta.Texto(grupo, "tpAmb"));
  verAplic = resposta.Texto(grupo, "verAplic");
  cStat = resposta.Campo(grupo, tcInteiro, "cStat").Inteiro();
  xMotivo = resposta.Texto(grupo, "xMotivo");
  cUF = resposta.Campo(grupo, tcInteiro, "cUF").Inteiro();
}

}  // namespace zv
