#pragma once
// The look-ups the simulated authority makes in the XML it receives. Documents are parsed with
// the project's safe reader (no network, no entities, no DTD).
#include <libxml/tree.h>

#include <string>
#include <string_view>

#include "security/xml_seguro.h"

namespace zv::sim {

// A document of its own holding a copy of the element (and what it contains), so that the
// element can be validated or verified apart from the envelope that carried it.
DocumentoXml CopiarElemento(xmlNodePtr elemento);
inline xmlNodePtr Raiz(const DocumentoXml& doc) {
  return doc ? xmlDocGetRootElement(doc.get()) : nullptr;
}

// Element look-ups by local name (namespaces are checked by the schemas, not here).
bool NomeDoElemento(xmlNodePtr no, std::string_view nome);
xmlNodePtr Filho(xmlNodePtr pai, std::string_view nome);
xmlNodePtr PrimeiroFilhoElemento(xmlNodePtr pai);
xmlNodePtr Descendente(xmlNodePtr no, std::string_view nome);  // depth first, `no` excluded
std::string TextoDe(xmlNodePtr no);                            // "" for a null node
std::string TextoDoFilho(xmlNodePtr pai, std::string_view nome);
std::string NamespaceDe(xmlNodePtr no);
// The text directly inside an element, trimmed (a Base64 message, say).
std::string TextoDireto(xmlNodePtr elemento);

}  // namespace zv::sim
