#include "webservices/ret_cons_sit_cte.h"

#include "webservices/namespaces_fiscais.h"

namespace zv {

namespace {
constexpr std::string_view kEventoCancelamento = "110111";
}

bool TRetConsSitCTe::InterpretarXml(std::string_view texto) {
  return LerResposta(texto, kNamespaceCTe, [this](const TRespostaXml& resposta) {
    const TNoXml raiz = resposta.Grupo("retConsSitCTe");
    if (!raiz) return false;
    infProt = LerInfProt(resposta, raiz);
    const TNoXml prot = resposta.Grupo("protCTe", raiz);
    protCTe = infProt.nProt;

    // A cancellation event linked to the CT-e is what the answer reports; else its protocol;
    // else the answer itself.
    TNoXml atual = nullptr;
    for (int i = 1; !atual; ++i) {
      const TNoXml proc = resposta.Grupo("procEventoCTe", raiz, i);
      if (!proc) break;
      const TNoXml evento = resposta.Grupo("infEvento", resposta.Filho(proc, "eventoCTe"));
      if (resposta.Texto(evento, "tpEvento") != kEventoCancelamento) continue;
      const TNoXml retorno = resposta.Filho(resposta.Filho(proc, "retEventoCTe"), "infEvento");
      // An event of another key says nothing about this CT-e.
      if (!chCTe.empty() && resposta.Texto(retorno, "chCTe") != chCTe) continue;
      atual = retorno;
    }
    if (!atual) atual = prot ? resposta.Filho(prot, "infProt") : nullptr;
    if (!atual) atual = raiz;

    LerCamposRetorno(resposta, atual);
    retCancCTe = resposta.Texto(atual, "nProt");
    tpEvento = resposta.Texto(atual, "tpEvento");
    return true;
  });
}

}  // namespace zv
