/*
 * Thin wrappers over libxml2 trees that find elements by local name and read their text. Each
 * returns null or an empty string when given a null node, so calls can be chained without checks
 * between them.
 */
#include "documento_xml.h"

#include "platform/texto.h"

namespace zv::sim {

namespace {

std::string ParaTexto(const xmlChar* texto) {
  return texto ? std::string(reinterpret_cast<const char*>(texto)) : std::string();
}

}  // namespace

DocumentoXml CopiarElemento(xmlNodePtr elemento) {
  if (!elemento) return nullptr;
  // The copy is deep (the 1 asks for recursion) and belongs to the new document, so it no longer
  // depends on the envelope's document.
  DocumentoXml doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
  xmlDocSetRootElement(doc.get(), xmlDocCopyNode(elemento, doc.get(), 1));
  return doc;
}

bool NomeDoElemento(xmlNodePtr no, std::string_view nome) {
  return no && no->type == XML_ELEMENT_NODE &&
         std::string_view(reinterpret_cast<const char*>(no->name)) == nome;
}

xmlNodePtr Filho(xmlNodePtr pai, std::string_view nome) {
  if (!pai) return nullptr;
  for (xmlNodePtr c = pai->children; c; c = c->next) {
    if (NomeDoElemento(c, nome)) return c;
  }
  return nullptr;
}

xmlNodePtr PrimeiroFilhoElemento(xmlNodePtr pai) {
  if (!pai) return nullptr;
  for (xmlNodePtr c = pai->children; c; c = c->next) {
    if (c->type == XML_ELEMENT_NODE) return c;
  }
  return nullptr;
}

// Pre-order: a child is checked, then its whole subtree, before the next sibling, so the first
// match in document order wins.
xmlNodePtr Descendente(xmlNodePtr no, std::string_view nome) {
  if (!no) return nullptr;
  for (xmlNodePtr c = no->children; c; c = c->next) {
    if (NomeDoElemento(c, nome)) return c;
    if (xmlNodePtr achado = Descendente(c, nome)) return achado;
  }
  return nullptr;
}

std::string TextoDe(xmlNodePtr no) {
  if (!no) return {};
  // xmlNodeGetContent joins the text of every descendant, so an element with children yields their
  // texts run together. The buffer it returns is freed with xmlFree.
  xmlChar* conteudo = xmlNodeGetContent(no);
  std::string texto = ParaTexto(conteudo);
  xmlFree(conteudo);
  return texto;
}

std::string TextoDoFilho(xmlNodePtr pai, std::string_view nome) {
  return TextoDe(Filho(pai, nome));
}

std::string NamespaceDe(xmlNodePtr no) {
  return no && no->ns ? ParaTexto(no->ns->href) : std::string();
}

std::string TextoDireto(xmlNodePtr elemento) {
  std::string texto;
  if (!elemento) return texto;
  for (xmlNodePtr c = elemento->children; c; c = c->next) {
    // Unlike TextoDe, this leaves out text inside child elements, and comments are skipped too.
    if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
      texto += ParaTexto(c->content);
    }
  }
  return Trim(texto);
}

}  // namespace zv::sim
