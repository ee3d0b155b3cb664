/*
 * Looks up the documentation text of a group and of one of its fields across schema files. For
 * each semicolon-separated mask, the matching files in the folder are parsed in name order. Each
 * file is walked depth-first for a node named grupo whose candidate children include one named
 * campo. The first file that yields non-empty group documentation ends the search. raiz_ holds the
 * file's root only during its walk so that type attributes can be resolved in the same file, and
 * resultado_ carries the pair from the walk back to the caller.
 */
#include "security/util_schema.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/texto.h"
#include "security/xml_seguro.h"

namespace fs = std::filesystem;

namespace zv {

namespace {

std::vector<xmlNode*> Filhos(xmlNode* no) {
  std::vector<xmlNode*> r;
  // A null node gives an empty list.
  for (xmlNode* f = no ? no->children : nullptr; f; f = f->next) r.push_back(f);
  return r;
}

xmlNode* PrimeiroFilho(xmlNode* no, const std::string& nome) {
  for (xmlNode* f : Filhos(no)) {
    if (NomeQualificado(f) == nome) return f;
  }
  return nullptr;
}

// The "name" attribute, absent for nodes that have none (text, comments, unnamed elements).
std::optional<std::string> Nome(const xmlNode* no) {
  if (!no || no->type != XML_ELEMENT_NODE ||
      !xmlHasProp(no, reinterpret_cast<const xmlChar*>("name"))) {
    return std::nullopt;
  }
  return Atributo(no, "name");
}

xmlNode* BuscarPorNome(xmlNode* no, const std::string& nome) {
  if (!no) return nullptr;
  // An optional compares unequal to any string when the attribute is absent, so unnamed nodes
  // never match.
  if (Nome(no) == nome) return no;
  for (xmlNode* f : Filhos(no)) {
    // The search is depth-first, and the first match in document order wins.
    if (xmlNode* achado = BuscarPorNome(f, nome)) return achado;
  }
  return nullptr;
}

std::string Documentacao(xmlNode* no) {
  xmlNode* anotacao = PrimeiroFilho(no, "xs:annotation");
  xmlNode* doc = anotacao ? PrimeiroFilho(anotacao, "xs:documentation") : nullptr;
  if (!doc) return {};
  xmlChar* texto = xmlNodeGetContent(doc);
  std::string r = texto ? reinterpret_cast<const char*>(texto) : "";
  xmlFree(texto);
  return Trim(r);
}

std::vector<std::string> Dividir(const std::string& texto, char separador) {
  std::vector<std::string> partes;
  std::size_t inicio = 0;
  for (;;) {
    const std::size_t fim = texto.find(separador, inicio);
    // Empty parts are kept: "a;;b" gives "a", "", "b". A trailing ';' adds a final empty part,
    // which ArquivosDaMascara turns into no files.
    partes.push_back(texto.substr(inicio, fim - inicio));
    if (fim == std::string::npos) return partes;
    inicio = fim + 1;
  }
}

// The folder's files matching the mask, letter case ignored as the schema folders' original
// file system does; in name order, so that the result does not depend on the disk's order.
std::vector<std::string> ArquivosDaMascara(const std::string& pasta, const std::string& mascara) {
  std::vector<std::string> r;
  if (mascara.empty()) return r;
  std::error_code ec;
  // An unreadable folder leaves ec set and yields no files.
  for (const auto& item : fs::directory_iterator(pasta, ec)) {
    if (!item.is_regular_file(ec)) continue;
    if (fnmatch(mascara.c_str(), item.path().filename().c_str(), FNM_CASEFOLD) == 0) {
      r.push_back(item.path().string());
    }
  }
  std::sort(r.begin(), r.end());
  return r;
}

}  // namespace

TUtilSchema::TUtilSchema(std::string pastaSchemas) : pasta_(std::move(pastaSchemas)) {}

std::vector<xmlNode*> TUtilSchema::Candidatos(xmlNode* no) const {
  std::vector<xmlNode*> candidatos = Filhos(no);
  xmlNode* definicao = nullptr;
  if (xmlHasProp(no, reinterpret_cast<const xmlChar*>("type"))) {
    // The type is searched for by its attribute text as written, across every named node of the
    // file, not only type definitions.
    definicao = BuscarPorNome(raiz_, Atributo(no, "type"));
  } else {
    definicao = PrimeiroFilho(no, "xs:complexType");
  }
  // Without an xs:sequence in the definition, the element's own children stay the candidates.
  if (xmlNode* sequencia = definicao ? PrimeiroFilho(definicao, "xs:sequence") : nullptr) {
    candidatos = Filhos(sequencia);
  }
  // A choice or a nested sequence brings its own children in, one level only.
  const std::size_t iniciais = candidatos.size();
  // For example, [element a, choice{b, c}] becomes [a, choice, b, c], and the appended b and c are
  // not expanded again.
  for (std::size_t i = 0; i < iniciais; ++i) {
    if (NomeQualificado(candidatos[i]) != "xs:element") {
      for (xmlNode* f : Filhos(candidatos[i])) candidatos.push_back(f);
    }
  }
  return candidatos;
}

void TUtilSchema::Buscar(xmlNode* no, const std::string& grupo, const std::string& campo) {
  if (Nome(no) == grupo) {
    for (xmlNode* c : Candidatos(no)) {
      if (Nome(c) == campo) {
        resultado_.Campo = Documentacao(c);
        // "N.A." marks a field that was found but has no documentation, so the check below still
        // sees a match.
        if (resultado_.Campo.empty()) resultado_.Campo = "N.A.";
        break;
      }
    }
    // When the field is not among this node's candidates, the walk continues into its children.
    if (!resultado_.Campo.empty()) {
      resultado_.Grupo = Documentacao(no);
      return;
    }
  }
  for (xmlNode* f : Filhos(no)) Buscar(f, grupo, campo);
}

std::vector<std::string> TUtilSchema::DescricaoGrupoCampo(const std::string& grupo,
                                                          const std::string& campo,
                                                          const std::string& mascaras) {
  // Resets the result so that a previous call's values do not carry over.
  resultado_ = TTupla("", "");
  try {
    for (const std::string& mascara : Dividir(mascaras, ';')) {
      for (const std::string& arquivo : ArquivosDaMascara(pasta_, mascara)) {
        DocumentoXml doc = LerArquivoXml(arquivo, true);
        // A file that does not parse ends the whole lookup through the catch below.
        if (!doc) throw std::runtime_error("schema file does not parse");
        raiz_ = xmlDocGetRootElement(doc.get());
        Buscar(raiz_, grupo, campo);
        // raiz_ is meaningful only during the walk of this one file.
        raiz_ = nullptr;
        if (!resultado_.Grupo.empty()) return {resultado_.Grupo, resultado_.Campo};
      }
    }
  } catch (...) {
    // Any exception, a parse failure included, gives two empty strings.
    raiz_ = nullptr;
    return {"", ""};
  }
  // No file gave group documentation, but a field matched with empty group text may still appear
  // in the second string.
  return {resultado_.Grupo, resultado_.Campo};
}

}  // namespace zv
