#pragma once
// Helpers of the CT-e writer and reader tests: the official schema checks (the CT-e schema, and
// the road modal schema for the content of infModal, which the CT-e schema leaves unchecked),
// signing with the test PKI through the xmlsec1 command line, and reading a CT-e text back.
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <map>
#include <memory>
#include <string>

#include "document/cte.h"
#include "document/cte_escritor.h"
#include "document/cte_leitor.h"
#include "support/pki.h"
#include "support/test_support.h"

namespace zvtest {

// One parsed schema file of build/bin/Schemas, kept for the whole test run.
inline xmlSchemaPtr SchemaOficial(const std::string& arquivo) {
  static std::map<std::string, xmlSchemaPtr> cache;
  auto& schema = cache[arquivo];
  if (!schema) {
    const std::string caminho = PastaBin() + "/Schemas/" + arquivo;
    xmlSchemaParserCtxtPtr ctx = xmlSchemaNewParserCtxt(caminho.c_str());
    schema = xmlSchemaParse(ctx);
    xmlSchemaFreeParserCtxt(ctx);
    if (!schema) throw std::runtime_error("schema does not load: " + caminho);
  }
  return schema;
}

// "" when the text is valid against the schema file, else the validator's messages.
inline std::string ErrosDeSchema(const std::string& xml, const std::string& arquivo) {
  std::string erros;
  xmlDocPtr doc =
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "cte.xml", nullptr, XML_PARSE_NONET);
  if (!doc) return "not well-formed XML";
  xmlSchemaValidCtxtPtr ctx = xmlSchemaNewValidCtxt(SchemaOficial(arquivo));
  xmlSchemaSetValidStructuredErrors(
      ctx,
      [](void* destino, auto* e) {
        *static_cast<std::string*>(destino) += std::to_string(e->line) + ": " + e->message;
      },
      &erros);
  const int r = xmlSchemaValidateDoc(ctx, doc);
  xmlSchemaFreeValidCtxt(ctx);
  xmlFreeDoc(doc);
  if (r != 0 && erros.empty()) erros = "invalid (" + std::to_string(r) + ")";
  return erros;
}

// The CT-e against cte_v4.00.xsd and, when it has one, its road modal against
// cteModalRodoviario_v4.00.xsd.
inline std::string ErrosDoCTe(const std::string& xml) {
  std::string erros = ErrosDeSchema(xml, "cte_v4.00.xsd");
  const std::size_t ini = xml.find("<rodo>");
  const std::size_t fim = xml.find("</rodo>");
  if (ini == std::string::npos || fim == std::string::npos) return erros;  // no infModal
  const std::string rodo = "<rodo xmlns=\"http://www.portalfiscal.inf.br/cte\">" +
                           xml.substr(ini + 6, fim - ini - 6) + "</rodo>";
  const std::string errosRodo = ErrosDeSchema(rodo, "cteModalRodoviario_v4.00.xsd");
  if (!errosRodo.empty()) erros += " [rodo] " + errosRodo;
  return erros;
}

// Signs a written CT-e with the test PKI's "empresa" certificate: the signature template goes
// before </CTe>, xmlsec1 fills it, and the text is cleaned as the signer does.
inline std::string AssinarCTe(const std::string& xml) {
  const PkiTeste& pki = Pki();
  const std::size_t id = xml.find("Id=\"");
  const std::string uri = xml.substr(id + 4, xml.find('"', id + 4) - id - 4);
  const std::string c14n = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
  const std::string modelo =
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
      "<CanonicalizationMethod Algorithm=\"" +
      c14n +
      "\"/>"
      "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
      "<Reference URI=\"#" +
      uri +
      "\"><Transforms>"
      "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
      "<Transform Algorithm=\"" +
      c14n +
      "\"/></Transforms>"
      "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
      "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>"
      "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>";
  const std::size_t raiz = xml.rfind("</CTe>");
  PastaTemporaria pasta;
  GravarTexto(pasta.Arquivo("in.xml"), xml.substr(0, raiz) + modelo + "</CTe>");
  const ResultadoProcesso r =
      Executar({"xmlsec1", "--sign", "--pkcs12", pki.Pfx("empresa"), "--pwd", pki.senha,
                "--id-attr:Id", "http://www.portalfiscal.inf.br/cte:infCte", "--output",
                pasta.Arquivo("out.xml"), pasta.Arquivo("in.xml")});
  if (r.codigo != 0) throw std::runtime_error("xmlsec1 failed: " + r.saida);
  std::string assinado = LerTexto(pasta.Arquivo("out.xml"));
  std::string limpo;
  for (char c : assinado)
    if (c != '\n' && c != '\r') limpo += c;
  // xmlsec1 puts the whole chain into X509Data; the signer keeps only the last certificate.
  const std::size_t primeiro = limpo.find("<X509Certificate>");
  const std::size_t ultimo = limpo.rfind("<X509Certificate>");
  if (primeiro != ultimo) limpo.erase(primeiro, ultimo - primeiro);
  const std::size_t declaracao = limpo.find("?>");
  if (limpo.rfind("<?xml", 0) == 0 && declaracao != std::string::npos)
    limpo = limpo.substr(declaracao + 2);
  return limpo;
}

// A document read from a text as the component loads a file: a new CT-e filled by the reader.
inline std::unique_ptr<zv::TCTe> LerCTe(const std::string& xml, const std::string& tzd = "-03:00") {
  auto cte = std::make_unique<zv::TCTe>(tzd);
  zv::TCTeR leitor(*cte);
  leitor.Leitor.AbrirTexto(xml);
  leitor.LerXml();
  return cte;
}

}  // namespace zvtest
