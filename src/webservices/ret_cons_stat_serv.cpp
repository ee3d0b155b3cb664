#include "webservices/ret_cons_stat_serv.h"

#include "webservices/namespaces_fiscais.h"

namespace zv {

bool TRetConsStatServ::InterpretarXml() {
  try {
    TRespostaXml resposta(kNamespaceCTe);
    if (!resposta.Abrir(Leitor.Arquivo)) return false;
    const TNoXml ret = resposta.Grupo("retConsStatServCTe");
    if (!ret) return false;
    LerCamposRetorno(resposta, ret);
    dhRecbto = resposta.Campo(ret, tcDataHora, "dhRecbto").DataHora();
    tMed = resposta.Campo(ret, tcInteiro, "tMed").Inteiro();
    dhRetorno = resposta.Campo(ret, tcDataHora, "dhRetorno").DataHora();
    xObs = resposta.Texto(ret, "xObs");
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace zv
