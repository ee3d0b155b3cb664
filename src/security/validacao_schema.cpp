#include "security/validacao_schema.h"

#include <libxml/parser.h>
#include <libxml/uri.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlschemas.h>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <regex>

#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/ponteiro_c.h"
#include "platform/texto.h"
#include "security/gramatica_compacta.h"
#include "security/xml_seguro.h"

namespace fs = std::filesystem;

namespace zv {

namespace {

using ParserSchema = PonteiroC<xmlSchemaParserCtxt, xmlSchemaFreeParserCtxt>;
using Validador = PonteiroC<xmlSchemaValidCtxt, xmlSchemaFreeValidCtxt>;

// Compiles a schema. `texto`, when given, is the schema itself (its includes resolved against
// `caminho`'s folder); otherwise the file `caminho` is read.
xmlSchema* CompilarSchema(const std::string& caminho, const std::string* texto) {
  ColetorErrosXml coletor;
  // Schemas include and import others by relative path; nothing may come from the network.
  const xmlExternalEntityLoader anterior = xmlGetExternalEntityLoader();
  xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
  ParserSchema parser(
      texto ? xmlSchemaNewMemParserCtxt(texto->data(), static_cast<int>(texto->size()))
            : xmlSchemaNewParserCtxt(caminho.c_str()));
  xmlSchema* schema = nullptr;
  if (parser) {
    xmlSchemaSetParserStructuredErrors(parser.get(), &ColetorErrosXml::Receber, &coletor);
    schema = xmlSchemaParse(parser.get());
  }
  xmlSetExternalEntityLoader(anterior);
  if (!schema) throw Erro("Falha ao carregar o schema " + caminho + ": " + coletor.Texto());
  return schema;
}

// The compiled schemas, by path (or by the name of a combined grammar), for the life of the
// process: they are read-only once compiled, so concurrent validations may share them. They are
// never freed: the process drops them at exit, and tearing down a grammar of thousands of types
// costs as much as a good part of compiling it. The map stays reachable from a static pointer,
// so leak checkers do not count it.
xmlSchema* SchemaEmCache(const std::string& chave, const std::function<xmlSchema*()>& compilar) {
  static std::mutex trava;
  static auto* cache = new std::map<std::string, xmlSchema*>;
  std::lock_guard<std::mutex> guarda(trava);
  if (auto it = cache->find(chave); it != cache->end()) return it->second;
  xmlSchema* schema = compilar();
  cache->emplace(chave, schema);
  return schema;
}

// `inteiro`: the official file itself, never its compact form. A document that names a type by
// xsi:type may name one the compact form left out as unreachable from its root.
xmlSchema* SchemaEmCache(const std::string& caminho, bool inteiro = false) {
  return SchemaEmCache(inteiro ? caminho + "\ninteiro" : caminho, [&] {
    if (!ArquivoExiste(caminho)) throw Erro("Schema não encontrado: " + caminho);
    // The compact form when there is a current one: the same grammar without the annotations
    // that make up most of the package's text and the components the file cannot reach. The
    // official file when there is none, or when the compact form does not compile (its reasons
    // would name a file the user never placed).
    if (const std::string compacta = inteiro ? "" : FormaCompactaAtual(caminho);
        !compacta.empty()) {
      try {
        return CompilarSchema(compacta, nullptr);
      } catch (const Erro&) {
      }
    }
    return CompilarSchema(caminho, nullptr);
  });
}

// Whether an element of the document carries xsi:type.
bool NomeiaTipo(const xmlNode* no) {
  for (; no; no = no->next) {
    if (no->type != XML_ELEMENT_NODE) continue;
    for (const xmlAttr* a = no->properties; a; a = a->next)
      if (a->ns && xmlStrEqual(a->name, BAD_CAST "type") &&
          xmlStrEqual(a->ns->href, BAD_CAST "http://www.w3.org/2001/XMLSchema-instance"))
        return true;
    if (NomeiaTipo(no->children)) return true;
  }
  return false;
}

bool NomeiaTipo(xmlDoc* doc) {
  return NomeiaTipo(xmlDocGetRootElement(doc));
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

constexpr const char* kSchemaCTe = "cte_v4.00.xsd";
constexpr const char* kSchemaRodoviario = "cteModalRodoviario_v4.00.xsd";

std::string TextoXml(const std::string& s) {
  std::string r;
  for (const char c : s) {
    switch (c) {
      case '&':
        r += "&amp;";
        break;
      case '<':
        r += "&lt;";
        break;
      case '"':
        r += "&quot;";
        break;
      default:
        r += c;
    }
  }
  return r;
}

// One grammar for the CT-e and its road modal: both official files included by a schema made
// in memory, so that the base types they share (cteTiposBasico, the largest file of the package)
// are compiled once. Declarations are those of the two files, nothing else: a CT-e is checked
// against it exactly as against cte_v4.00.xsd, and its rodo group as against
// cteModalRodoviario_v4.00.xsd (the CT-e schema skips the modal's content). Null when either
// file is not in the folder. `inteira`: from the official files, never their compact form.
xmlSchema* GramaticaCTeRodoviario(const std::string& pasta, bool inteira = false) {
  const std::string cte = ArquivoNaPasta(pasta, kSchemaCTe);
  const std::string rodo = ArquivoNaPasta(pasta, kSchemaRodoviario);
  if (!ArquivoExiste(cte) || !ArquivoExiste(rodo)) return nullptr;
  return SchemaEmCache(cte + "\n" + rodo + (inteira ? "\ninteira" : ""), [&] {
    auto local = [](const std::string& caminho) {
      std::error_code ec;
      const fs::path absoluto = fs::absolute(caminho, ec);
      xmlChar* uri = xmlPathToURI(reinterpret_cast<const xmlChar*>(
          (ec ? fs::path(caminho) : absoluto).lexically_normal().c_str()));
      std::string r = uri ? reinterpret_cast<const char*>(uri) : caminho;
      xmlFree(uri);
      return TextoXml(r);
    };
    auto conjunto = [&](const std::string& arquivoCTe, const std::string& arquivoRodo) {
      return "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
             "targetNamespace=\"http://www.portalfiscal.inf.br/cte\" "
             "elementFormDefault=\"qualified\" attributeFormDefault=\"unqualified\">"
             "<xs:include schemaLocation=\"" +
             local(arquivoCTe) +
             "\"/>"
             "<xs:include schemaLocation=\"" +
             local(arquivoRodo) + "\"/></xs:schema>";
    };
    // The compact forms of both files when current (see SchemaEmCache), pruned together to
    // what either reaches; the official files otherwise.
    const std::vector<std::string> compactos =
        inteira ? std::vector<std::string>{} : FormasCompactasAtuais({cte, rodo});
    if (compactos.size() == 2) {
      try {
        const std::string texto = conjunto(compactos[0], compactos[1]);
        return CompilarSchema(cte, &texto);
      } catch (const Erro&) {
      }
    }
    const std::string texto = conjunto(cte, rodo);
    return CompilarSchema(cte, &texto);
  });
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
// Reasons name `arquivoSchema`, the file whose declarations apply.
bool Validar(xmlSchema* schema, xmlDoc* doc, xmlNode* elemento, const std::string& arquivoSchema,
             std::string& motivo) {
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
  const std::string arquivo = SchemaDoDocumento(xml, pastaSchemas);
  xmlSchema* gramatica = nullptr;
  if (IguaisSemCaixa(fs::path(arquivo).filename().string(), kSchemaCTe))
    gramatica = GramaticaCTeRodoviario(pastaSchemas);
  if (!gramatica) return ValidarContraArquivoSchema(xml, arquivo, motivo);
  DocumentoXml doc = LerXml(xml, false, &motivo);
  if (!doc) return false;
  // The joint grammar also declares the modal's root; any other root than a CT-e gets the CT-e
  // file's own verdict.
  const xmlNode* raiz = xmlDocGetRootElement(doc.get());
  const bool cte = raiz && raiz->ns && xmlStrEqual(raiz->name, BAD_CAST "CTe") &&
                   xmlStrEqual(raiz->ns->href, BAD_CAST "http://www.portalfiscal.inf.br/cte");
  if (!cte) return ValidarContraArquivoSchema(xml, arquivo, motivo);
  if (NomeiaTipo(doc.get())) gramatica = GramaticaCTeRodoviario(pastaSchemas, true);
  return Validar(gramatica, doc.get(), nullptr, arquivo, motivo);
}

bool ValidarContraArquivoSchema(const std::string& xml, const std::string& arquivoSchema,
                                std::string& motivo) {
  xmlSchema* schema = SchemaEmCache(arquivoSchema);  // raises even for a text that does not parse
  DocumentoXml doc = LerXml(xml, false, &motivo);
  if (!doc) return false;
  if (NomeiaTipo(doc.get())) schema = SchemaEmCache(arquivoSchema, true);
  return Validar(schema, doc.get(), nullptr, arquivoSchema, motivo);
}

bool ValidarElementoContraSchema(const std::string& xml, const std::string& elemento,
                                 const std::string& arquivoSchema, std::string& motivo) {
  xmlSchema* schema = SchemaEmCache(arquivoSchema);
  DocumentoXml doc = LerXml(xml, false, &motivo);
  if (!doc) return false;
  if (NomeiaTipo(doc.get())) schema = SchemaEmCache(arquivoSchema, true);
  xmlNode* no = PrimeiroElemento(xmlDocGetRootElement(doc.get()), elemento);
  if (!no) {
    motivo = "Elemento " + elemento + " não encontrado";
    return false;
  }
  return Validar(schema, doc.get(), no, arquivoSchema, motivo);
}

bool ValidarModalRodoviario(const std::string& xml, std::string& motivo,
                            const std::string& pastaSchemas) {
  const std::string arquivo = ArquivoNaPasta(pastaSchemas, kSchemaRodoviario);
  xmlSchema* schema = GramaticaCTeRodoviario(pastaSchemas);
  if (!schema) schema = SchemaEmCache(arquivo);
  motivo.clear();
  DocumentoXml doc = LerXml(xml, false, &motivo);
  if (!doc) return false;
  if (NomeiaTipo(doc.get())) {
    schema = GramaticaCTeRodoviario(pastaSchemas, true);
    if (!schema) schema = SchemaEmCache(arquivo, true);
  }
  xmlNode* infModal = PrimeiroElemento(xmlDocGetRootElement(doc.get()), "infModal");
  if (!infModal) return true;
  xmlNode* modal = infModal->children;
  while (modal && modal->type != XML_ELEMENT_NODE) modal = modal->next;
  if (!modal || std::string(reinterpret_cast<const char*>(modal->name)) != "rodo") {
    motivo = "infModal não contém o grupo rodo";
    return false;
  }
  return Validar(schema, doc.get(), modal, arquivo, motivo);
}

}  // namespace zv
