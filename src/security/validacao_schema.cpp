#include "security/validacao_schema.h"

#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlschemas.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <regex>

#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/ponteiro_c.h"
#include "platform/texto.h"
#include "security/xml_seguro.h"

namespace fs = std::filesystem;

namespace zv {

namespace {

using Schema = PonteiroC<xmlSchema, xmlSchemaFree>;
using ParserSchema = PonteiroC<xmlSchemaParserCtxt, xmlSchemaFreeParserCtxt>;
using Validador = PonteiroC<xmlSchemaValidCtxt, xmlSchemaFreeValidCtxt>;

// The parsed schemas, by path, for the life of the process (they are read-only once parsed, so
// concurrent validations may share them); freed when the process ends.
xmlSchema* SchemaEmCache(const std::string& caminho) {
  static std::mutex trava;
  static std::map<std::string, Schema> cache;
  std::lock_guard<std::mutex> guarda(trava);
  if (auto it = cache.find(caminho); it != cache.end()) return it->second.get();

  if (!ArquivoExiste(caminho)) throw Erro("Schema não encontrado: " + caminho);
  ColetorErrosXml coletor;
  // Schemas include and import others by relative path; nothing may come from the network.
  const xmlExternalEntityLoader anterior = xmlGetExternalEntityLoader();
  xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
  ParserSchema parser(xmlSchemaNewParserCtxt(caminho.c_str()));
  xmlSchema* schema = nullptr;
  if (parser) {
    xmlSchemaSetParserStructuredErrors(parser.get(), &ColetorErrosXml::Receber, &coletor);
    schema = xmlSchemaParse(parser.get());
  }
  xmlSetExternalEntityLoader(anterior);
  if (!schema) throw Erro("Falha ao carregar o schema " + caminho + ": " + coletor.Texto());
  cache.emplace(caminho, Schema(schema));
  return schema;
}

// The file of that name in the folder; letter case is not significant, as on the file systems
// the schema folders come from.
std::string ArquivoNaPasta(const std::string& pasta, const std::string& nome) {
  const fs::path exato = fs::path(pasta) / nome;
  if (ArquivoExiste(exato.string())) return exato.string();
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(pasta, ec)) {
    if (IguaisSemCaixa(item.path().filename().string(), nome)) return item.path().string();
  }
  return exato.string();
}

std::string SchemaDoDocumento(const std::string& xml, const std::string& pasta) {
  std::string atual, anterior;
  if (xml.find("<infCte") != std::string::npos) {
    atual = "cte_v4.00.xsd";
    anterior = "cte_v3.00.xsd";
  } else if (xml.find("<infCanc") != std::string::npos) {
    atual = "cancCte_v4.00.xsd";
    anterior = "cancCte_v3.00.xsd";
  } else {
    atual = anterior = "inutCte_v3.00.xsd";
  }
  const std::string caminho = ArquivoNaPasta(pasta, atual);
  return ArquivoExiste(caminho) ? caminho : ArquivoNaPasta(pasta, anterior);
}

xmlNode* PrimeiroElemento(xmlNode* no, const std::string& nome) {
  for (; no; no = no->next) {
    if (no->type != XML_ELEMENT_NODE) continue;
    if (nome == reinterpret_cast<const char*>(no->name)) return no;
    if (xmlNode* achado = PrimeiroElemento(no->children, nome)) return achado;
  }
  return nullptr;
}

// libxml2 reports "Element '{namespace}name': reason", and for a pattern facet the whole
// regular expression, hundreds of characters long. The user gets the field and the schema file
// first, the library's reason after them, namespaces left out and a long pattern shortened.
std::string MensagemDoSchema(std::string linha, const std::string& arquivoSchema) {
  static const std::regex kNamespace(R"(\{[^}]*\})");
  static const std::regex kPadrao(R"(pattern '([^']{40})[^']*')");
  static const std::regex kElemento(R"(^Element '([^']+)'(, attribute '([^']+)')?: (.*)$)");
  linha = std::regex_replace(linha, kNamespace, "");
  linha = std::regex_replace(linha, kPadrao, "pattern '$1...'");
  const std::string schema = fs::path(arquivoSchema).filename().string();
  std::smatch m;
  if (!std::regex_match(linha, m, kElemento)) return "Schema " + schema + ": " + linha;
  const std::string atributo = m[3].matched ? ", atributo " + m[3].str() : "";
  return "Campo " + m[1].str() + atributo + " recusado pelo schema " + schema + ": " + m[4].str();
}

// Validates the element (the whole document when null) of an already parsed document.
bool Validar(xmlDoc* doc, xmlNode* elemento, const std::string& arquivoSchema,
             std::string& motivo) {
  xmlSchema* schema = SchemaEmCache(arquivoSchema);
  Validador validador(xmlSchemaNewValidCtxt(schema));
  if (!validador) throw Erro("Falha ao criar o validador do schema " + arquivoSchema);
  ColetorErrosXml coletor;
  xmlSchemaSetValidStructuredErrors(validador.get(), &ColetorErrosXml::Receber, &coletor);
  const int r = elemento ? xmlSchemaValidateOneElement(validador.get(), elemento)
                         : xmlSchemaValidateDoc(validador.get(), doc);
  motivo.clear();
  for (const std::string& linha : coletor.Mensagens())
    motivo += (motivo.empty() ? "" : "\r\n") + MensagemDoSchema(linha, arquivoSchema);
  if (r != 0 && motivo.empty()) motivo = "Documento inválido (código " + std::to_string(r) + ")";
  return r == 0;
}

}  // namespace

std::string PastaSchemasPadrao() {
  return PastaDoExecutavel() + "Schemas";
}

bool ValidarContraSchema(const std::string& xml, std::string& motivo) {
  return ValidarContraSchema(xml, motivo, PastaSchemasPadrao());
}

bool ValidarContraSchema(const std::string& xml, std::string& motivo,
                         const std::string& pastaSchemas) {
  return ValidarContraArquivoSchema(xml, SchemaDoDocumento(xml, pastaSchemas), motivo);
}

bool ValidarContraArquivoSchema(const std::string& xml, const std::string& arquivoSchema,
                                std::string& motivo) {
  SchemaEmCache(arquivoSchema);  // a missing schema raises even for a text that does not parse
  DocumentoXml doc = LerXml(xml, false, &motivo);
  if (!doc) return false;
  return Validar(doc.get(), nullptr, arquivoSchema, motivo);
}

bool ValidarElementoContraSchema(const std::string& xml, const std::string& elemento,
                                 const std::string& arquivoSchema, std::string& motivo) {
  SchemaEmCache(arquivoSchema);
  DocumentoXml doc = LerXml(xml, false, &motivo);
  if (!doc) return false;
  xmlNode* no = PrimeiroElemento(xmlDocGetRootElement(doc.get()), elemento);
  if (!no) {
    motivo = "Elemento " + elemento + " não encontrado";
    return false;
  }
  return Validar(doc.get(), no, arquivoSchema, motivo);
}

bool ValidarModalRodoviario(const std::string& xml, std::string& motivo,
                            const std::string& pastaSchemas) {
  const std::string arquivo = ArquivoNaPasta(pastaSchemas, "cteModalRodoviario_v4.00.xsd");
  SchemaEmCache(arquivo);
  motivo.clear();
  DocumentoXml doc = LerXml(xml, false, &motivo);
  if (!doc) return false;
  xmlNode* infModal = PrimeiroElemento(xmlDocGetRootElement(doc.get()), "infModal");
  if (!infModal) return true;
  xmlNode* modal = infModal->children;
  while (modal && modal->type != XML_ELEMENT_NODE) modal = modal->next;
  if (!modal || std::string(reinterpret_cast<const char*>(modal->name)) != "rodo") {
    motivo = "infModal não contém o grupo rodo";
    return false;
  }
  return Validar(doc.get(), modal, arquivo, motivo);
}

}  // namespace zv
