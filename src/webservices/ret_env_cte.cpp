#include "webservices/ret_env_cte.h"

#include "webservices/namespaces_fiscais.h"

namespace zv {

bool TretEnvCTe::InterpretarXml(std::string_view texto) {
  return LerResposta(texto, kNamespaceCTe, [this](const TRespostaXml& resposta) {
    const TNoXml ret = resposta.Grupo("retCTe");
    if (!ret) return false;
    LerCamposRetorno(resposta, ret);
    infProt = LerInfProt(resposta, ret);
    nProt = infProt.nProt;
    // The synchronous answer has no receipt: the reception date is the protocol's.
    infRec.nRec = resposta.Texto(ret, "nRec");
    infRec.dhRecbto = ConverterCampo(tcDataHora, infProt.dhRecbto).DataHora();
    infRec.tMed = resposta.Campo(ret, tcInteiro, "tMed").Inteiro();
    return true;
  });
}

}  // namespace zv
