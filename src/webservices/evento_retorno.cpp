/*
 * Parses the authority's answer to a CT-e event through LerResposta in the CT-e namespace, with a
 * callback that fills this object's fields. An answer without infEvento becomes one RetEvento item
 * holding the root's cStat and xMotivo. Otherwise the status fields of infEvento are read, and the
 * event's details are read only when that status counts as registered.
 */
#include "webservices/evento_retorno.h"

#include "document/auxiliar.h"
#include "webservices/namespaces_fiscais.h"
#include "webservices/status_evento.h"

namespace zv {

bool TEventoRetorno::InterpretarXml(std::string_view texto) {
  return LerResposta(texto, kNamespaceCTe, [this, texto](const TRespostaXml& resposta) {
    const TNoXml ret = resposta.Grupo("retEventoCTe");
    if (!ret) return false;
    versao = TRespostaXml::AtributoDe(ret, "versao");
    const TNoXml inf = resposta.Filho(ret, "infEvento");
    // No infEvento means a rejection at the root: its outcome is kept in RetEvento and the answer
    // still counts as read.
    if (!inf) {
      TProtRetEventoCollectionItem item;
      item.cStat = resposta.Campo(ret, tcInteiro, "cStat").Inteiro();
      item.xMotivo = resposta.Texto(ret, "xMotivo");
      RetEvento.push_back(std::move(item));
      return true;
    }
    Id = resposta.Campo(inf, tcInteiro64, "Id").Inteiro64();
    LerCamposRetorno(resposta, inf);
    tpAmbTexto = resposta.Texto(inf, "tpAmb");
    cOrgao = resposta.Campo(inf, tcInteiro, "cOrgao").Inteiro();
    if (EventoRegistrado(cStat)) {
      chCTe = resposta.Texto(inf, "chCTe");
      tpEvento = resposta.Texto(inf, "tpEvento");
      xEvento = resposta.Texto(inf, "xEvento");
      nSeqEvento = resposta.Campo(inf, tcInteiro, "nSeqEvento").Inteiro();
      dhRegEvento = resposta.Campo(inf, tcDataHora, "dhRegEvento").DataHora();
      nProtTexto = resposta.Texto(inf, "nProt");
      // stoll runs only on exactly 15 digits, so it can neither throw nor overflow.
      // "135000000000001" becomes that number, while "13500" or a signed value gives 0. nProtTexto
      // keeps the raw text either way.
      nProt = nProtTexto.size() == 15 && TodosDigitos(nProtTexto) ? std::stoll(nProtTexto) : 0;
      Signature = TRespostaXml::ElementoComoDocumento(texto, "Signature");
    }
    return true;
  });
}

}  // namespace zv
