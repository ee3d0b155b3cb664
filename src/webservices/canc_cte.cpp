/*
 * Builds the cancCTe request. The request holds infCanc with Id "ID" plus the normalised key, the
 * environment code, the fixed word CANCELAR, the key, the digits of the protocol and the
 * justification. A key that fails its check is still written, but the alert makes MontarXml return
 * false.
 */
#include "webservices/canc_cte.h"

#include "document/chave_acesso.h"
#include "webservices/namespaces_fiscais.h"

namespace zv {

bool TcancCTe::MontarXml() {
  Gerador.ArquivoFormatoXML.clear();
  // Normalised once, so the Id attribute and the chCTe field always carry the same key.
  const std::string chave = NormalizarChave(chCTe);
  Gerador.GravarGrupo("cancCTe " + AtributosRaizCTe(Schema));
  Gerador.GravarGrupo("infCanc Id=\"ID" + chave + "\"");
  Gerador.GravarCampo(tcTexto, "CP05", "tpAmb", 1, 1, 1, EnumParaCodigo(tpAmb),
                      "Identificação do Ambiente");
  Gerador.GravarCampo(tcTexto, "CP06", "xServ", 8, 8, 1, "CANCELAR", "Descrição do serviço");
  Gerador.GravarCampo(tcTexto, "CP07", "chCTe", 44, 44, 1, chave, "Chave do CTe");
  // The check receives the key in its Id form, prefixed with "CTe".
  if (!ConferirChave("CTe" + chave))
    Gerador.IncluirAlerta("CP07", "chCTe", "Chave de CTe inválida", "Chave do CTe");
  Gerador.GravarCampo(tcDigitos, "CP08", "nProt", 15, 15, 1, SomenteDigitos(nProt),
                      "Numero do protocolo");
  Gerador.GravarCampo(tcTexto, "CP09", "xJust", 15, 255, 1, xJust, "Justificativa");
  Gerador.GravarGrupo("/infCanc");
  Gerador.GravarGrupo("/cancCTe");
  return Gerador.ListaDeAlertas.empty();
}

}  // namespace zv
