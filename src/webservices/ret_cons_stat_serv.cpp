/*
 * Reads the service status answer: the shared reader parses the text in the CT-e namespace and
 * runs this callback, which fills the common return fields and then the status fields.
 */
#include "webservices/ret_cons_stat_serv.h"

#include "webservices/namespaces_fiscais.h"

namespace zv {

bool TRetConsStatServ::InterpretarXml(std::string_view texto) {
  return LerResposta(texto, kNamespaceCTe, [this](const TRespostaXml& resposta) {
    const TNoXml ret = resposta.Grupo("retConsStatServCTe");
    if (!ret) return false;
    LerCamposRetorno(resposta, ret);
    dhRecbto = resposta.Campo(ret, tcDataHora, "dhRecbto").DataHora();
    tMed = resposta.Campo(ret, tcInteiro, "tMed").Inteiro();
    dhRetorno = resposta.Campo(ret, tcDataHora, "dhRetorno").DataHora();
    xObs = resposta.Texto(ret, "xObs");
    return true;
  });
}

}  // namespace zv
