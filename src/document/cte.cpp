/*
 * Adds an autXML party by document number and builds the QR-code text of a CT-e.
 */
#include "document/cte.h"

#include "document/tabela_hosts.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"

namespace zv {

TautXMLCollectionItem& TautXMLCollection::Add(const std::string& CNPJCPF) {
  auto& item = Add();
  item.CNPJCPF = CNPJCPF;
  return item;
}

std::string TCTe::qrCodCTe() const {
  const std::string municipio = std::to_string(Emit.EnderEmit.cMun);
  // The state is the municipality code's first two digits: 3550308 gives 35.
  const int cUF = TextoParaInteiroDef(municipio.substr(0, 2), 0);
  // The key is infCTe.ID without its first "CTe".
  return EnderecoQRCode(cUF, Ide.tpAmb) + "?chCTe=" + SubstituirPrimeiro(infCTe.ID, "CTe", "") +
         "&tpAmb=" + EnumParaCodigo(Ide.tpAmb) +
         (AssinaturaQRCode.empty() ? "" : "&sign=" + AssinaturaQRCode);
}

}  // namespace zv
