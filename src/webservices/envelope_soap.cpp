/*
 * Builds the SOAP request texts by plain string concatenation, with no XML library. The SOAP 1.2
 * envelopes, with or without a header, share one opening writer and one body writer. The SOAP 1.1
 * registry envelope is written out whole. No argument is escaped or checked; each is placed
 * exactly as given.
 */
#include "webservices/envelope_soap.h"

namespace zv {

namespace {

constexpr std::string_view kPrefixosXsd =
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"";

// The declaration and the opening tag are joined with nothing between them, so the envelope starts
// right after "?>".
std::string InicioSoap12(std::string_view declaracao) {
  std::string s(declaracao);
  s += "<soap12:Envelope ";
  s += kPrefixosXsd;
  s += " xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">";
  return s;
}

// This also closes soap12:Envelope, so it must be the last piece appended; anything added after it
// would fall outside the envelope.
std::string CorpoSoap12(std::string_view namespaceServico, std::string_view dadosMsg) {
  std::string s = "<soap12:Body><cteDadosMsg xmlns=\"";
  s += namespaceServico;
  s += "\">";
  s += dadosMsg;
  s += "</cteDadosMsg></soap12:Body></soap12:Envelope>";
  return s;
}

}  // namespace

std::string EnvelopeSoap12(std::string_view declaracao, std::string_view namespaceServico,
                           std::string_view dadosMsg) {
  return InicioSoap12(declaracao) + CorpoSoap12(namespaceServico, dadosMsg);
}

std::string EnvelopeSoap12ComCabecalho(std::string_view namespaceServico, int cUF,
                                       std::string_view dadosMsg) {
  std::string s = InicioSoap12(kDeclaracaoUtf8Minusculas);
  s += "<soap12:Header><cteCabecMsg xmlns=\"";
  s += namespaceServico;
  // cUF is written in decimal with no padding, e.g. 43 gives <cUF>43</cUF>, and the data version
  // is fixed at 3.00.
  s += "\"><cUF>" + std::to_string(cUF) + "</cUF><versaoDados>3.00</versaoDados>";
  s += "</cteCabecMsg></soap12:Header>";
  return s + CorpoSoap12(namespaceServico, dadosMsg);
}

std::string EnvelopeSoap11Cadastro(std::string_view namespaceServico,
                                   std::string_view cabMsgCodificada,
                                   std::string_view dadosMsgCodificada) {
  std::string s(kDeclaracaoUtf8Minusculas);
  s += "<soap:Envelope ";
  s += kPrefixosXsd;
  s += " xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">";
  // The leading spaces inside these literals are sent as part of the body text.
  s += "  <soap:Body>";
  s += "    <consultaCadastro xmlns=\"";
  s += namespaceServico;
  s += "\">";
  s += "      <nfeCabecMsg>";
  s += cabMsgCodificada;
  s += "      </nfeCabecMsg>";
  s += "      <nfeDadosMsg>";
  s += dadosMsgCodificada;
  s += "      </nfeDadosMsg>";
  s += "    </consultaCadastro>";
  s += "  </soap:Body>";
  s += "</soap:Envelope>";
  return s;
}

}  // namespace zv
