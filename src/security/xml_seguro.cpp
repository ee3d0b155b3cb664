/*
 * Wraps libxml2 reading and error capture. Every read goes through Analisar, which bounds the
 * attributes first and then parses with network access off and warnings suppressed. For its
 * lifetime, ColetorErrosXml replaces libxml2's structured error handler and collects each
 * non-warning message. The file also serializes documents and reads node names and namespace-free
 * attributes.
 */
#include "security/xml_seguro.h"

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include "platform/arquivos.h"
#include "platform/texto.h"

namespace zv {

namespace {

// XML_PARSE_NONET keeps the parser from loading anything over the network. Callers' options are
// added to these and never replace them.
constexpr int kOpcoesLeitura = XML_PARSE_NONET | XML_PARSE_NOWARNING;

}  // namespace

// The handler and context in force are saved so that the destructor restores them. Nested
// collectors must therefore end in reverse order of creation, which scoped objects give.
ColetorErrosXml::ColetorErrosXml()
    : anterior_(xmlStructuredError), contextoAnterior_(xmlStructuredErrorContext) {
  xmlSetStructuredErrorFunc(this, &ColetorErrosXml::Receber);
}

ColetorErrosXml::~ColetorErrosXml() {
  xmlSetStructuredErrorFunc(contextoAnterior_, anterior_);
}

// Warnings are dropped. A message that trims to nothing is replaced by its code, for instance
// "erro 76".
void ColetorErrosXml::Receber(void* coletor, xmlError* erro) {
  if (!coletor || !erro || erro->level == XML_ERR_WARNING) return;
  auto* self = static_cast<ColetorErrosXml*>(coletor);
  std::string m = Trim(erro->message ? erro->message : "");
  if (m.empty()) m = "erro " + std::to_string(erro->code);
  self->mensagens_.push_back(std::move(m));
}

// Messages are joined with CR LF, with none after the last; the result is empty when nothing was
// collected.
std::string ColetorErrosXml::Texto() const {
  std::string r;
  for (const auto& m : mensagens_) r += (r.empty() ? "" : "\r\n") + m;
  return r;
}

namespace {

// Every text from outside passes here: the attribute bound first (the parser's own check of a
// start tag's attributes is quadratic), then libxml2 with `codificacao` (null: as declared).
DocumentoXml Analisar(std::string_view texto, const char* url, const char* codificacao, int opcoes,
                      std::string* erro) {
  // An excess of attributes is refused before libxml2 sees the text, and its reason goes to erro.
  if (std::string excesso = AtributosEmExcesso(texto); !excesso.empty()) {
    if (erro) *erro = std::move(excesso);
    return nullptr;
  }
  // The collector lives across xmlReadMemory, so its messages become the reason when no document
  // results; on success they are discarded.
  ColetorErrosXml coletor;
  DocumentoXml doc(xmlReadMemory(texto.data(), static_cast<int>(texto.size()), url, codificacao,
                                 kOpcoesLeitura | opcoes));
  if (!doc && erro) *erro = coletor.Texto();
  return doc;
}

}  // namespace

DocumentoXml LerXml(std::string_view texto, bool semBrancos, std::string* erro) {
  // The text is read as UTF-8 whatever its declaration says; LerXmlNaCodificacaoDeclarada passes
  // null so that the declaration decides.
  return Analisar(texto, nullptr, "UTF-8", semBrancos ? XML_PARSE_NOBLANKS : 0, erro);
}

DocumentoXml LerXmlNaCodificacaoDeclarada(std::string_view texto, std::string* erro) {
  return Analisar(texto, nullptr, nullptr, 0, erro);
}

DocumentoXml LerArquivoXml(const std::string& caminho, bool semBrancos, std::string* erro) {
  std::string texto;
  if (!TentarLerArquivo(caminho, texto)) {
    if (erro) *erro = "não foi possível ler o arquivo " + caminho;
    return nullptr;
  }
  // The path is passed as the document's URL, the base against which relative references in it are
  // resolved.
  return Analisar(texto, caminho.c_str(), nullptr, semBrancos ? XML_PARSE_NOBLANKS : 0, erro);
}

std::string XmlComoTexto(xmlDoc* documento) {
  xmlBuffer* buffer = xmlBufferCreate();
  // The buffer holds the full output only after xmlSaveClose flushes the save context, so its
  // content is read after the close.
  xmlSaveCtxt* ctx = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL);
  xmlSaveDoc(ctx, documento);
  xmlSaveClose(ctx);
  std::string r(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                static_cast<std::size_t>(xmlBufferLength(buffer)));
  xmlBufferFree(buffer);
  return r;
}

// A prefix is added only to elements whose namespace has one, giving "ds:Signature" for a prefixed
// element and "Signature" for a default namespace. Other node types keep the bare name.
std::string NomeQualificado(const xmlNode* no) {
  if (!no || !no->name) return {};
  std::string nome = reinterpret_cast<const char*>(no->name);
  if (no->type == XML_ELEMENT_NODE && no->ns && no->ns->prefix) {
    nome = std::string(reinterpret_cast<const char*>(no->ns->prefix)) + ":" + nome;
  }
  return nome;
}

// Only an attribute without namespace is read. An absent attribute, a non-element and a null node
// all give an empty string, which cannot be told apart from an empty value.
std::string Atributo(const xmlNode* no, const char* nome) {
  if (!no || no->type != XML_ELEMENT_NODE) return {};
  xmlChar* v = xmlGetNoNsProp(no, reinterpret_cast<const xmlChar*>(nome));
  if (!v) return {};
  std::string r(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return r;
}

}  // namespace zv
