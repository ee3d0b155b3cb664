#pragma once
// The namespaces of the national fiscal portal used by the messages and the SOAP services.
#include <string>
#include <string_view>

#include "document/conversao.h"

namespace zv {

// A service's namespace and action are this base followed by their paths.
inline constexpr std::string_view kPortalFiscal = "http://www.portalfiscal.inf.br";
inline constexpr std::string_view kNamespaceCTe = "http://www.portalfiscal.inf.br/cte";
inline constexpr std::string_view kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

// `xmlns="<CT-e namespace>" versao="<layout version of the schema>"`: the attributes of the root
// of every CT-e request message.
std::string AtributosRaizCTe(TpcnSchema schema);

}  // namespace zv
