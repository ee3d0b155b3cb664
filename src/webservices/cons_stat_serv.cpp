/*
 * Writes the consStatServCTe request into Gerador: the CT-e root attributes, the environment code,
 * the two-digit integer cUF and the fixed "STATUS" service text. Returns true when the writer
 * recorded no alerts.
 */
#include "webservices/cons_stat_serv.h"

#include "webservices/namespaces_fiscais.h"

namespace zv {

bool TConsStatServ::MontarXml() {
  Gerador.ArquivoFormatoXML.clear();
  Gerador.GravarGrupo("consStatServCTe " + AtributosRaizCTe(schema));
  Gerador.GravarCampo(tcTexto, "FP03", "tpAmb", 1, 1, 1, EnumParaCodigo(tpAmb),
                      "Identificação do Ambiente");
  Gerador.GravarCampo(tcInteiro, "FP04", "cUF", 2, 2, 1, cUF,
                      "Código do UF (Unidade da Federação)");
  Gerador.GravarCampo(tcTexto, "FP05", "xServ", 6, 6, 1, "STATUS", "Descrição do serviço");
  Gerador.GravarGrupo("/consStatServCTe");
  return Gerador.ListaDeAlertas.empty();
}

}  // namespace zv
