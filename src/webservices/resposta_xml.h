#pragma once
// An authority answer read as XML, never as text: parsed by the safe reader (no network, no DTD,
// no entity substitution), its elements found by local name in the answer's namespace, whatever
// prefix they carry, and each value decoded on its own. So an escaped tag inside a value stays
// text, an element of another namespace is not the authority's, and a document that is not
// well-formed reads as no answer at all.
#include <string>
#include <string_view>

#include "document/leitor.h"
#include "security/xml_seguro.h"

namespace zv {

class TRespostaXml {
 public:
  // `ns`: the namespace of the answer's elements (the CT-e's unless told otherwise).
  explicit TRespostaXml(std::string_view ns);

  // Parses the text. UTF-8 text is read as UTF-8 whatever it declares (texts inside the program
  // are UTF-8); other bytes in the encoding the text declares. False, with the reason in
  // Motivo(), when it is not well-formed or carries a document type declaration (an answer
  // never needs one, and its entities could expand without end).
  bool Abrir(std::string_view texto);
  bool Aberta() const { return doc_ != nullptr; }
  const std::string& Motivo() const { return motivo_; }

  // The n-th element `nome` of the answer's namespace below `dentro` (the whole document when
  // null), in document order; null when there is none.
  TNoXml Grupo(std::string_view nome, TNoXml dentro = nullptr, int ocorrencia = 1) const;
  // True when the element is `nome` of the answer's namespace.
  bool Eh(TNoXml no, std::string_view nome) const { return no && DoNamespace(no, nome); }
  // The first direct child `nome` of the answer's namespace; null when there is none.
  TNoXml Filho(TNoXml pai, std::string_view nome) const;
  // The trimmed text of that child ("" when absent). Only the child's own text counts: entity
  // references are never expanded and nested elements never add to it.
  std::string Texto(TNoXml pai, std::string_view nome) const;
  // The same converted by kind (a malformed number or date raises zv::ErroConversao).
  TValorCampo Campo(TNoXml pai, TTipoCampo tipo, std::string_view nome) const;
  // An attribute without namespace ("" when absent).
  static std::string AtributoDe(TNoXml no, const char* nome);
  // The trimmed own text of an element.
  static std::string TextoDoElemento(TNoXml no);

  // The first element named `nome` anywhere in a text, whatever its namespace or prefix, as a
  // document of its own (namespaces it uses declared on it), UTF-8 without declaration. When
  // that element holds no element but a text, the text is the answer written as an escaped
  // string: it is parsed in turn. Empty when the text is not well-formed or has no such element.
  static std::string ElementoComoDocumento(std::string_view texto, std::string_view nome);
  // An element as a document of its own: a copy declaring the namespaces it uses, UTF-8 without
  // declaration.
  static std::string ComoDocumento(TNoXml no);

 private:
  bool DoNamespace(const xmlNode* no, std::string_view nome) const;
  std::string ns_;
  DocumentoXml doc_;
  std::string motivo_;
};

}  // namespace zv
