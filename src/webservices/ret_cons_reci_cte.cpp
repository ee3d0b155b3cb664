/*
 * Reads protocols from a retConsReciCTe answer, or from a retConsSitCTe one when the first is
 * absent. The answer's own fields come from the root, and each protCTe with an infProt becomes an
 * item.
 */
#include "webservices/ret_cons_reci_cte.h"

#include "webservices/inf_prot.h"
#include "webservices/namespaces_fiscais.h"

namespace zv {

bool TRetConsReciCTe::InterpretarXml(std::string_view texto) {
  ProtCTe.clear();
  return LerResposta(texto, kNamespaceCTe, [this](const TRespostaXml& resposta) {
    TNoXml raiz = resposta.Grupo("retConsReciCTe");
    if (!raiz) raiz = resposta.Grupo("retConsSitCTe");
    if (!raiz) return false;
    versao = TRespostaXml::AtributoDe(raiz, "versao");
    LerCamposRetorno(resposta, raiz);
    nRec = resposta.Texto(raiz, "nRec");
    // Status 104 without any protCTe also gets a single empty item; the loop then adds nothing.
    if (cStat != 104 || !resposta.Grupo("protCTe", raiz)) {
      ProtCTe.emplace_back();
      if (cStat != 104) return true;
    }
    for (int i = 1;; ++i) {
      const TNoXml prot = resposta.Grupo("protCTe", raiz, i);
      if (!prot) break;
      const TInfProt inf = LerInfProt(resposta, prot);
      // A protCTe without infProt adds no item.
      if (!inf.presente) continue;
      TProtCTeCollectionItem& p = ProtCTe.emplace_back();
      // Each item's status fields come from its own infProt, not from the root.
      p.LerCamposRetorno(resposta, resposta.Filho(prot, "infProt"));
      p.chCTe = inf.chCTe;
      p.dhRecbto = ConverterCampo(tcDataHora, inf.dhRecbto).DataHora();
      p.nProt = inf.nProt;
      p.digVal = inf.digVal;
    }
    return true;
  });
}

}  // namespace zv
