/*
 * Fills a TRetCancCTe from a legacy cancellation answer found by its infCanc group.
 */
#include "webservices/ret_canc_cte.h"

#include "webservices/namespaces_fiscais.h"

namespace zv {

bool TRetCancCTe::InterpretarXml(std::string_view texto) {
  return LerResposta(texto, kNamespaceCTe, [this](const TRespostaXml& resposta) {
    const TNoXml inf = resposta.Grupo("infCanc");
    if (!inf) return false;
    LerCamposRetorno(resposta, inf);
    // Under any other status, chCTe, dhRecbto and nProt keep their earlier values.
    if (cStat == 101) {
      chCTe = resposta.Texto(inf, "chCTe");
      dhRecbto = resposta.Campo(inf, tcDataHora, "dhRecbto").DataHora();
      nProt = resposta.Texto(inf, "nProt");
    }
    return true;
  });
}

}  // namespace zv
