/*
 * Writes the cabecMsg header element in the NF-e namespace with versao 3.00 and one versaoDados
 * field.
 */
#include "webservices/cabecalho.h"

#include "webservices/namespaces_fiscais.h"

namespace zv {

// Clearing first means a second call rebuilds the message instead of appending to it.
bool TCabecalho::MontarXml() {
  Gerador.ArquivoFormatoXML.clear();
  Gerador.GravarGrupo("cabecMsg xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"3.00\"");
  Gerador.GravarCampo(tcTexto, "FP03", "versaoDados", 1, 4, 1, VersaoDados,
                      "Versão do Processo de emissão da NF-e");
  Gerador.GravarGrupo("/cabecMsg");
  return Gerador.ListaDeAlertas.empty();
}

}  // namespace zv
