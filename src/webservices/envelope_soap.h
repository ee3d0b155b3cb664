#pragma once
// The SOAP envelopes of the fiscal web services, byte for byte as the authorities receive them.
#include <string>
#include <string_view>

#include "webservices/namespaces_fiscais.h"

namespace zv {

// SOAP 1.2 without header: `declaracao` is the XML declaration, `namespaceServico` the default
// namespace of cteDadosMsg; the message goes in as XML, not escaped.
std::string EnvelopeSoap12(std::string_view declaracao, std::string_view namespaceServico,
                           std::string_view dadosMsg);
// SOAP 1.2 with the cteCabecMsg header (state code and data version 3.00).
std::string EnvelopeSoap12ComCabecalho(std::string_view namespaceServico, int cUF,
                                       std::string_view dadosMsg);
// SOAP 1.1 of the registry query: both messages are given already entity-encoded.
std::string EnvelopeSoap11Cadastro(std::string_view namespaceServico,
                                   std::string_view cabMsgCodificada,
                                   std::string_view dadosMsgCodificada);

inline constexpr std::string_view kDeclaracaoUTF8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
inline constexpr std::string_view kDeclaracaoUtf8Minusculas =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

}  // namespace zv
