/*
 * Reads the answer to the voiding of a number range. The callback looks for the infInut group, not
 * the outer answer element, and fills both the common return fields and the range data from it.
 */
#include "webservices/ret_inut_cte.h"

#include "webservices/namespaces_fiscais.h"

namespace zv {

bool TRetInutCTe::InterpretarXml(std::string_view texto) {
  return LerResposta(texto, kNamespaceCTe, [this](const TRespostaXml& resposta) {
    const TNoXml inf = resposta.Grupo("infInut");
    // Without infInut the callback gives false, so InterpretarXml reports that nothing was read.
    if (!inf) return false;
    LerCamposRetorno(resposta, inf);
    ano = resposta.Campo(inf, tcInteiro, "ano").Inteiro();
    CNPJ = resposta.Texto(inf, "CNPJ");
    Modelo = resposta.Campo(inf, tcInteiro, "mod").Inteiro();
    Serie = resposta.Campo(inf, tcInteiro, "serie").Inteiro();
    nNFIni = resposta.Campo(inf, tcInteiro, "nNFIni").Inteiro();
    nNFFin = resposta.Campo(inf, tcInteiro, "nNFFin").Inteiro();
    dhRecbto = resposta.Campo(inf, tcDataHora, "dhRecbto").DataHora();
    nProt = resposta.Texto(inf, "nProt");
    return true;
  });
}

}  // namespace zv
