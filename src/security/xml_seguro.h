#pragma once
// libxml2 plumbing shared by the signature, its verification and the schema checks: documents
// owned by a smart pointer, parsing that never reaches the network or the file system through
// entities, libxml2's messages collected instead of printed, serialisation without declaration.
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atributos_xml.h"
#include "platform/ponteiro_c.h"

namespace zv {

using DocumentoXml = PonteiroC<xmlDoc, xmlFreeDoc>;

// While alive, libxml2's errors and warnings of this thread are collected here instead of going
// to standard error; the handler in place before is restored at the end.
class ColetorErrosXml {
 public:
  ColetorErrosXml();
  ~ColetorErrosXml();
  ColetorErrosXml(const ColetorErrosXml&) = delete;
  ColetorErrosXml& operator=(const ColetorErrosXml&) = delete;

  // One line per error (warnings left out), trimmed, in the order found.
  const std::vector<std::string>& Mensagens() const { return mensagens_; }
  // The lines joined with CR LF.
  std::string Texto() const;
  // Also usable directly as a structured handler with a ColetorErrosXml* context.
  static void Receber(void* coletor, xmlError* erro);

 private:
  std::vector<std::string> mensagens_;
  xmlStructuredErrorFunc anterior_;
  void* contextoAnterior_;
};

// Parses a text as UTF-8 whatever its declaration says (every text in the program is UTF-8),
// without network access, entity substitution or DTD loading. Whitespace-only text is kept
// unless `semBrancos`. Null on failure, with libxml2's reason in `erro` when given.
DocumentoXml LerXml(std::string_view texto, bool semBrancos = false, std::string* erro = nullptr);
// The same for bytes from outside that are not UTF-8: read in the encoding the text declares
// (UTF-8 when it declares none), so a genuine ISO-8859-1 answer is readable.
DocumentoXml LerXmlNaCodificacaoDeclarada(std::string_view texto, std::string* erro = nullptr);
// The same for a file (its declared encoding is honoured).
DocumentoXml LerArquivoXml(const std::string& caminho, bool semBrancos = false,
                           std::string* erro = nullptr);

// The document as UTF-8 text without XML declaration, as parsed (no indentation added).
std::string XmlComoTexto(xmlDoc* documento);

// An element's qualified name as written in the file ("xs:element"), and an attribute's value
// ("" when absent).
std::string NomeQualificado(const xmlNode* no);
std::string Atributo(const xmlNode* no, const char* nome);

}  // namespace zv
