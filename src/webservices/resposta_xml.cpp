#include "webservices/resposta_xml.h"

#include <libxml/parser.h>

#include "platform/texto.h"
#include "security/nota_util.h"

namespace zv {

namespace {

std::string_view Nome(const xmlNode* no) {
  return no && no->name ? std::string_view(reinterpret_cast<const char*>(no->name))
                        : std::string_view();
}

std::string_view Namespace(const xmlNode* no) {
  return no && no->ns && no->ns->href
             ? std::string_view(reinterpret_cast<const char*>(no->ns->href))
             : std::string_view();
}

// Bytes that are UTF-8 are read as such; the rest in the encoding they declare. A document type
// declaration is refused: no answer needs one.
DocumentoXml LerResposta(std::string_view texto, std::string& motivo) {
  // The letter entities some authorities send are not XML's: they become the letters first.
  DocumentoXml doc = Utf8Valido(texto) ? LerXml(NotaUtil::LetrasDasEntidades(texto), false, &motivo)
                                       : LerXmlNaCodificacaoDeclarada(texto, &motivo);
  if (!doc) {
    if (motivo.empty()) motivo = "documento vazio";
    return doc;
  }
  if (doc->intSubset || doc->extSubset) {
    motivo = "declaração de tipo de documento (DOCTYPE) não é aceita";
    doc.reset();
  }
  return doc;
}

// Depth first, in document order: the n-th element below `de` that `aceita` takes.
template <typename Aceita>
xmlNode* Procurar(xmlNode* de, const Aceita& aceita, int& restantes) {
  for (xmlNode* filho = de ? de->children : nullptr; filho; filho = filho->next) {
    if (filho->type != XML_ELEMENT_NODE) continue;
    if (aceita(filho) && --restantes == 0) return filho;
    if (xmlNode* achado = Procurar(filho, aceita, restantes)) return achado;
  }
  return nullptr;
}

bool TemElementoFilho(const xmlNode* no) {
  for (const xmlNode* f = no->children; f; f = f->next)
    if (f->type == XML_ELEMENT_NODE) return true;
  return false;
}

}  // namespace

TRespostaXml::TRespostaXml(std::string_view ns) : ns_(ns) {}

bool TRespostaXml::Abrir(std::string_view texto) {
  motivo_.clear();
  doc_ = LerResposta(texto, motivo_);
  return doc_ != nullptr;
}

bool TRespostaXml::DoNamespace(const xmlNode* no, std::string_view nome) const {
  return Nome(no) == nome && Namespace(no) == ns_;
}

TNoXml TRespostaXml::Grupo(std::string_view nome, TNoXml dentro, int ocorrencia) const {
  if (!doc_ || ocorrencia < 1) return nullptr;
  xmlNode* de = dentro ? dentro : reinterpret_cast<xmlNode*>(doc_.get());
  int restantes = ocorrencia;
  return Procurar(
      de, [&](const xmlNode* no) { return DoNamespace(no, nome); }, restantes);
}

TNoXml TRespostaXml::Filho(TNoXml pai, std::string_view nome) const {
  for (xmlNode* f = pai ? pai->children : nullptr; f; f = f->next)
    if (f->type == XML_ELEMENT_NODE && DoNamespace(f, nome)) return f;
  return nullptr;
}

std::string TRespostaXml::TextoDoElemento(TNoXml no) {
  std::string texto;
  for (const xmlNode* f = no ? no->children : nullptr; f; f = f->next)
    if ((f->type == XML_TEXT_NODE || f->type == XML_CDATA_SECTION_NODE) && f->content)
      texto += reinterpret_cast<const char*>(f->content);
  return Trim(texto);
}

std::string TRespostaXml::Texto(TNoXml pai, std::string_view nome) const {
  return TextoDoElemento(Filho(pai, nome));
}

TValorCampo TRespostaXml::Campo(TNoXml pai, TTipoCampo tipo, std::string_view nome) const {
  const std::string texto = Texto(pai, nome);
  // The value is already decoded, once, by the parser: text is taken as it is.
  if (tipo == tcTexto) return texto;
  return ConverterCampo(tipo, texto);
}

std::string TRespostaXml::AtributoDe(TNoXml no, const char* nome) {
  return Atributo(no, nome);
}

std::string TRespostaXml::ElementoComoDocumento(std::string_view texto, std::string_view nome) {
  std::string motivo;
  DocumentoXml doc = LerResposta(texto, motivo);
  if (!doc) return {};
  int restantes = 1;
  xmlNode* no = Procurar(
      reinterpret_cast<xmlNode*>(doc.get()), [&](const xmlNode* n) { return Nome(n) == nome; },
      restantes);
  if (!no) return {};
  if (!TemElementoFilho(no)) {
    // Some services answer with the message written as an escaped string: it is a document of
    // its own, read the same way.
    const std::string interno = TextoDoElemento(no);
    if (interno.empty()) return {};
    DocumentoXml docInterno = LerResposta(interno, motivo);
    return docInterno ? ComoDocumento(xmlDocGetRootElement(docInterno.get())) : std::string();
  }
  return ComoDocumento(no);
}

std::string TRespostaXml::ComoDocumento(TNoXml no) {
  if (!no) return {};
  // The copy declares the namespaces it uses that an ancestor (the envelope) declared.
  DocumentoXml copia(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
  xmlNode* raiz = xmlDocCopyNode(no, copia.get(), 1);
  if (!raiz) return {};
  xmlDocSetRootElement(copia.get(), raiz);
  std::string texto = XmlComoTexto(copia.get());
  while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r')) texto.pop_back();
  return texto;
}

}  // namespace zv
