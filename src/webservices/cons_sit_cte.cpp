/*
 * Writes the consSitCTe request into Gerador: the CT-e root attributes of the schema, the
 * environment code, the fixed "CONSULTAR" service text and the 44-character key. Returns true when
 * the writer recorded no alerts.
 */
#include "webservices/cons_sit_cte.h"

#include "webservices/namespaces_fiscais.h"

namespace zv {

bool TConsSitCTe::MontarXml() {
  Gerador.ArquivoFormatoXML.clear();
  Gerador.GravarGrupo("consSitCTe " + AtributosRaizCTe(schema));
  Gerador.GravarCampo(tcTexto, "EP03", "tpAmb", 1, 1, 1, EnumParaCodigo(tpAmb),
                      "Identificação do Ambiente");
  Gerador.GravarCampo(tcTexto, "EP04", "xServ", 9, 9, 1, "CONSULTAR", "Descrição do serviço");
  Gerador.GravarCampo(tcTexto, "EP05", "chCTe", 44, 44, 1, chCTe, "Chave do CTe");
  Gerador.GravarGrupo("/consSitCTe");
  return Gerador.ListaDeAlertas.empty();
}

}  // namespace zv
