#include "webservices/evento_retorno.h"

#include "webservices/namespaces_fiscais.h"
#include "webservices/status_evento.h"

namespace zv {

bool TEventoRetorno::InterpretarXml() {
  TRespostaXml resposta(kNamespaceCTe);
  if (!resposta.Abrir(Leitor.Arquivo)) return false;
  const TNoXml ret = resposta.Grupo("retEventoCTe");
  if (!ret) return false;
  versao = TRespostaXml::AtributoDe(ret, "versao");
  const TNoXml inf = resposta.Filho(ret, "infEvento");
  if (!inf) {
    TProtRetEventoCollectionItem item;
    item.cStat = resposta.Campo(ret, tcInteiro, "cStat").Inteiro();
    item.xMotivo = resposta.Texto(ret, "xMotivo");
    RetEvento.push_back(std::move(item));
    return true;
  }
  Id = resposta.Campo(inf, tcInteiro64, "Id").Inteiro64();
  LerCamposRetorno(resposta, inf);
  cOrgao = resposta.Campo(inf, tcInteiro, "cOrgao").Inteiro();
  if (EventoRegistrado(cStat)) {
    chCTe = resposta.Texto(inf, "chCTe");
    tpEvento = resposta.Texto(inf, "tpEvento");
    xEvento = resposta.Texto(inf, "xEvento");
    nSeqEvento = resposta.Campo(inf, tcInteiro, "nSeqEvento").Inteiro();
    dhRegEvento = resposta.Campo(inf, tcDataHora, "dhRegEvento").DataHora();
    nProt = resposta.Campo(inf, tcInteiro64, "nProt").Inteiro64();
    Signature = TRespostaXml::ElementoComoDocumento(Leitor.Arquivo, "Signature");
  }
  return true;
}

}  // namespace zv
