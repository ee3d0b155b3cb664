/*
 * Builds the root attributes of CT-e requests from the CT-e namespace and the schema's layout
 * version.
 */
#include "webservices/namespaces_fiscais.h"

namespace zv {

std::string AtributosRaizCTe(TpcnSchema schema) {
  return "xmlns=\"" + std::string(kNamespaceCTe) + "\" versao=\"" + VersaoDoSchema(schema) + "\"";
}

}  // namespace zv
