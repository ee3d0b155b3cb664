/*
 * Fills the registry query answer from its infCons group, first the query echo, then one item per
 * infCad found inside it.
 */
#include "webservices/ret_cons_cad.h"

#include "webservices/namespaces_fiscais.h"

namespace zv {

bool TRetConsCad::InterpretarXml(std::string_view texto) {
  // Cleared first, so reading a second answer does not append to the first one's items.
  InfCad.clear();
  // The registry is a service of the NF-e portal: its answer is in the NF-e namespace.
  return LerResposta(texto, kNamespaceNFe, [this](const TRespostaXml& resposta) {
    const TNoXml cons = resposta.Grupo("infCons");
    if (!cons) return false;
    LerCamposRetorno(resposta, cons);
    UF = resposta.Texto(cons, "UF");
    IE = resposta.Texto(cons, "IE");
    CNPJ = resposta.Texto(cons, "CNPJ");
    CPF = resposta.Texto(cons, "CPF");
    dhCons = resposta.Campo(cons, tcDataHora, "dhCons").DataHora();
    // With no infCad at all, a single empty item is added, and the loop below then finds nothing.
    if (!resposta.Grupo("infCad", cons)) InfCad.emplace_back();
    // Occurrences are counted from 1 in document order inside cons; the first missing one ends the
    // loop.
    for (int i = 1;; ++i) {
      const TNoXml cad = resposta.Grupo("infCad", cons, i);
      if (!cad) break;
      TInfCadCollectionItem& item = InfCad.emplace_back();
      item.IE = resposta.Texto(cad, "IE");
      item.CNPJ = resposta.Texto(cad, "CNPJ");
      item.CPF = resposta.Texto(cad, "CPF");
      item.UF = resposta.Texto(cad, "UF");
      item.cSit = resposta.Campo(cad, tcInteiro, "cSit").Inteiro();
      item.xNome = resposta.Texto(cad, "xNome");
    }
    return true;
  });
}

}  // namespace zv
