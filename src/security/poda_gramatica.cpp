#include "security/poda_gramatica.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <tuple>

namespace zv {

namespace {

constexpr const char* kNamespaceXsd = "http://www.w3.org/2001/XMLSchema";

// The symbol spaces of a schema: a name is only ever looked up in one of them.
enum class TEspaco { Tipo, Elemento, Atributo, Grupo, GrupoAtributos, Restricao };

// (symbol space, namespace, local name)
using TChave = std::tuple<TEspaco, std::string, std::string>;

bool DoXsd(const xmlNode* no) {
  return no->type == XML_ELEMENT_NODE && no->ns &&
         xmlStrEqual(no->ns->href, BAD_CAST kNamespaceXsd);
}

std::string_view Local(const xmlNode* no) {
  return reinterpret_cast<const char*>(no->name);
}

std::string Valor(xmlNode* no, const char* atributo) {
  xmlChar* v = xmlGetNoNsProp(no, BAD_CAST atributo);
  std::string r = v ? reinterpret_cast<const char*>(v) : "";
  xmlFree(v);
  return r;
}

bool Tem(xmlNode* no, const char* atributo) {
  return xmlHasNsProp(no, BAD_CAST atributo, nullptr) != nullptr;
}

// The space a top-level declaration or definition names into; false for what is not one.
bool EspacoDoComponente(std::string_view local, TEspaco& espaco) {
  if (local == "simpleType" || local == "complexType") {
    espaco = TEspaco::Tipo;
  } else if (local == "element") {
    espaco = TEspaco::Elemento;
  } else if (local == "attribute") {
    espaco = TEspaco::Atributo;
  } else if (local == "group") {
    espaco = TEspaco::Grupo;
  } else if (local == "attributeGroup") {
    espaco = TEspaco::GrupoAtributos;
  } else {
    return false;
  }
  return true;
}

const std::set<std::string_view> kElementosConhecidos = {"schema",
                                                         "include",
                                                         "import",
                                                         "element",
                                                         "attribute",
                                                         "simpleType",
                                                         "complexType",
                                                         "group",
                                                         "attributeGroup",
                                                         "sequence",
                                                         "choice",
                                                         "all",
                                                         "any",
                                                         "anyAttribute",
                                                         "complexContent",
                                                         "simpleContent",
                                                         "restriction",
                                                         "extension",
                                                         "list",
                                                         "union",
                                                         "key",
                                                         "keyref",
                                                         "unique",
                                                         "selector",
                                                         "field",
                                                         "notation",
                                                         "enumeration",
                                                         "pattern",
                                                         "length",
                                                         "minLength",
                                                         "maxLength",
                                                         "minInclusive",
                                                         "maxInclusive",
                                                         "minExclusive",
                                                         "maxExclusive",
                                                         "totalDigits",
                                                         "fractionDigits",
                                                         "whiteSpace"};

// Attributes of schema elements that name nothing.
const std::set<std::string_view> kAtributosSimples = {"id",
                                                      "name",
                                                      "minOccurs",
                                                      "maxOccurs",
                                                      "use",
                                                      "default",
                                                      "fixed",
                                                      "form",
                                                      "nillable",
                                                      "abstract",
                                                      "final",
                                                      "block",
                                                      "mixed",
                                                      "value",
                                                      "processContents",
                                                      "namespace",
                                                      "schemaLocation",
                                                      "targetNamespace",
                                                      "elementFormDefault",
                                                      "attributeFormDefault",
                                                      "blockDefault",
                                                      "finalDefault",
                                                      "version",
                                                      "xpath",
                                                      "public",
                                                      "system"};

struct TArquivo {
  xmlDoc* doc;
  xmlNode* schema;
  std::string alvo;  // targetNamespace
};

class TPoda {
 public:
  TPoda(const std::map<std::string, xmlDoc*>& documentos, const std::vector<std::string>& raizes) {
    for (const auto& [nome, doc] : documentos) {
      xmlNode* raiz = doc ? xmlDocGetRootElement(doc) : nullptr;
      if (!raiz || !DoXsd(raiz) || Local(raiz) != "schema") {
        tratavel_ = false;
        return;
      }
      for (xmlAttr* a = raiz->properties; a; a = a->next)
        if (!a->ns && !kAtributosSimples.count(reinterpret_cast<const char*>(a->name)))
          tratavel_ = false;
      arquivos_[nome] = {doc, raiz, Valor(raiz, "targetNamespace")};
    }
    ResolverCamaleoes(raizes);
    for (auto& [nome, arquivo] : arquivos_) Registrar(arquivo);
  }

  bool Tratavel() const { return tratavel_; }

  // Reaches everything the top-level components of the roots name, transitively.
  void AlcancarDe(const std::vector<std::string>& raizes) {
    for (const std::string& nome : raizes) {
      auto it = arquivos_.find(nome);
      if (it == arquivos_.end()) continue;
      for (xmlNode* no = it->second.schema->children; no; no = no->next) Alcancar(no);
    }
    while (!pendentes_.empty()) {
      xmlNode* no = pendentes_.back();
      pendentes_.pop_back();
      SeguirReferencias(no);
    }
  }

  // Removes the top-level components of the files other than the roots that were not reached.
  void RemoverInalcancaveis(const std::vector<std::string>& raizes) {
    const std::set<std::string> deRaiz(raizes.begin(), raizes.end());
    for (auto& [nome, arquivo] : arquivos_) {
      if (deRaiz.count(nome)) continue;
      for (xmlNode* no = arquivo.schema->children; no;) {
        xmlNode* proximo = no->next;
        TEspaco espaco;
        if (DoXsd(no) && EspacoDoComponente(Local(no), espaco) && !alcancados_.count(no)) {
          xmlUnlinkNode(no);
          xmlFreeNode(no);
        }
        no = proximo;
      }
    }
  }

 private:
  void Registrar(TArquivo& arquivo) {
    for (xmlNode* no = arquivo.schema->children; no; no = no->next) {
      if (no->type != XML_ELEMENT_NODE) {
        if (no->type == XML_TEXT_NODE || no->type == XML_CDATA_SECTION_NODE) tratavel_ = false;
        continue;
      }
      if (!DoXsd(no)) {
        tratavel_ = false;
        continue;
      }
      Verificar(no);
      TEspaco espaco;
      if (Local(no) == "include") {
        // An included file takes the includer's namespace; one with none of its own would take
        // it too (its references then resolve differently): not followed here.
        auto incluido = arquivos_.find(Valor(no, "schemaLocation"));
        if (incluido != arquivos_.end() && incluido->second.alvo != arquivo.alvo) tratavel_ = false;
      } else if (EspacoDoComponente(Local(no), espaco)) {
        const TChave chave{espaco, arquivo.alvo, Valor(no, "name")};
        componentes_[chave].push_back(no);
        chaves_[no] = chave;
        if (espaco == TEspaco::Elemento && Tem(no, "substitutionGroup")) {
          TChave cabeca;
          if (Resolver(no, Valor(no, "substitutionGroup"), TEspaco::Elemento, cabeca))
            substitutos_[cabeca].push_back(no);
        }
        RegistrarRestricoes(no, no, arquivo.alvo);
      }
    }
  }

  // A file with no target namespace of its own that is included takes the includer's: its
  // components are named in it, and so are its unprefixed references where no default namespace
  // is declared. Followed when every includer has the same namespace and the file is no root.
  void ResolverCamaleoes(const std::vector<std::string>& raizes) {
    std::map<std::string, std::set<std::string>> incluidoEm;
    for (auto& [nome, arquivo] : arquivos_)
      for (xmlNode* no = arquivo.schema->children; no; no = no->next)
        if (DoXsd(no) && Local(no) == "include")
          incluidoEm[Valor(no, "schemaLocation")].insert(arquivo.alvo);
    for (auto& [nome, alvos] : incluidoEm) {
      auto it = arquivos_.find(nome);
      if (it == arquivos_.end()) continue;
      TArquivo& incluido = it->second;
      if (!incluido.alvo.empty() || (alvos.size() == 1 && alvos.count(""))) {
        if (alvos.size() != 1 || !alvos.count(incluido.alvo)) tratavel_ = false;
      } else if (alvos.size() != 1 ||
                 std::find(raizes.begin(), raizes.end(), nome) != raizes.end()) {
        tratavel_ = false;
      } else if (Inclui(incluido)) {
        tratavel_ = false;  // what it includes would take the includer's namespace in turn
      } else {
        incluido.alvo = *alvos.begin();
        camaleoes_[incluido.doc] = incluido.alvo;
      }
    }
  }

  static bool Inclui(const TArquivo& arquivo) {
    for (xmlNode* no = arquivo.schema->children; no; no = no->next)
      if (DoXsd(no) && Local(no) == "include") return true;
    return false;
  }

  // Identity constraints are named in a space of their own, but declared inside elements: a
  // reference to one reaches the top-level component that holds it.
  void RegistrarRestricoes(xmlNode* topo, xmlNode* no, const std::string& alvo) {
    for (xmlNode* filho = no->children; filho; filho = filho->next) {
      if (!DoXsd(filho)) continue;
      const std::string_view local = Local(filho);
      if (local == "key" || local == "keyref" || local == "unique")
        componentes_[{TEspaco::Restricao, alvo, Valor(filho, "name")}].push_back(topo);
      RegistrarRestricoes(topo, filho, alvo);
    }
  }

  // Marks the set as not prunable when `no` or anything below it is a construct whose
  // references are not followed here.
  void Verificar(xmlNode* no) {
    if (!DoXsd(no) || !kElementosConhecidos.count(Local(no))) {
      tratavel_ = false;
      return;
    }
    const std::string_view local = Local(no);
    // A wildcard that validates what it matches may reach any global declaration.
    if ((local == "any" || local == "anyAttribute") && Valor(no, "processContents") != "skip")
      tratavel_ = false;
    for (xmlAttr* a = no->properties; a; a = a->next) {
      if (a->ns) continue;  // attributes of other namespaces carry no schema meaning
      const std::string_view nome = reinterpret_cast<const char*>(a->name);
      if (kAtributosSimples.count(nome)) continue;
      TEspaco espaco;
      if (nome == "ref" && !EspacoDaReferencia(local, espaco)) tratavel_ = false;
      if (nome != "ref" && nome != "type" && nome != "base" && nome != "itemType" &&
          nome != "memberTypes" && nome != "substitutionGroup" && nome != "refer")
        tratavel_ = false;
    }
    for (xmlNode* filho = no->children; filho; filho = filho->next) {
      if (filho->type == XML_ELEMENT_NODE) {
        Verificar(filho);
      } else if (filho->type == XML_TEXT_NODE || filho->type == XML_CDATA_SECTION_NODE) {
        tratavel_ = false;
      }
    }
  }

  static bool EspacoDaReferencia(std::string_view local, TEspaco& espaco) {
    return (local == "element" || local == "attribute" || local == "group" ||
            local == "attributeGroup") &&
           EspacoDoComponente(local, espaco);
  }

  // A QName as the schema processor resolves it: its prefix (or the default namespace) by the
  // declarations in scope where it appears; no prefix and no default namespace in an included
  // file with no namespace of its own: the includer's.
  bool Resolver(xmlNode* no, const std::string& qname, TEspaco espaco, TChave& chave) const {
    const std::size_t doisPontos = qname.find(':');
    const std::string prefixo =
        doisPontos == std::string::npos ? std::string() : qname.substr(0, doisPontos);
    xmlNs* ns = xmlSearchNs(no->doc, no, prefixo.empty() ? nullptr : BAD_CAST prefixo.c_str());
    if (!prefixo.empty() && !ns) return false;
    std::string uri = ns ? reinterpret_cast<const char*>(ns->href) : "";
    if (!ns)
      if (auto camaleao = camaleoes_.find(no->doc); camaleao != camaleoes_.end())
        uri = camaleao->second;
    chave = {espaco, uri, doisPontos == std::string::npos ? qname : qname.substr(doisPontos + 1)};
    return true;
  }

  // A reached element also reaches every element that may stand for it.
  void Alcancar(xmlNode* topo) {
    if (!alcancados_.insert(topo).second) return;
    pendentes_.push_back(topo);
    if (auto chave = chaves_.find(topo); chave != chaves_.end())
      if (auto it = substitutos_.find(chave->second); it != substitutos_.end())
        for (xmlNode* no : it->second) Alcancar(no);
  }

  void AlcancarChave(const TChave& chave) {
    if (auto it = componentes_.find(chave); it != componentes_.end())
      for (xmlNode* no : it->second) Alcancar(no);
  }

  void Referencia(xmlNode* no, const char* atributo, TEspaco espaco) {
    if (!Tem(no, atributo)) return;
    const std::string valor = Valor(no, atributo);
    // memberTypes is a list; the other attributes hold one name.
    std::size_t i = 0;
    while (i < valor.size()) {
      const std::size_t inicio = valor.find_first_not_of(" \t\r\n", i);
      if (inicio == std::string::npos) break;
      const std::size_t fim = std::min(valor.find_first_of(" \t\r\n", inicio), valor.size());
      TChave chave;
      if (Resolver(no, valor.substr(inicio, fim - inicio), espaco, chave)) AlcancarChave(chave);
      i = fim;
    }
  }

  void SeguirReferencias(xmlNode* no) {
    if (!DoXsd(no)) return;
    TEspaco espaco;
    if (EspacoDaReferencia(Local(no), espaco)) Referencia(no, "ref", espaco);
    for (const char* tipo : {"type", "base", "itemType", "memberTypes"})
      Referencia(no, tipo, TEspaco::Tipo);
    Referencia(no, "substitutionGroup", TEspaco::Elemento);
    Referencia(no, "refer", TEspaco::Restricao);
    for (xmlNode* filho = no->children; filho; filho = filho->next) SeguirReferencias(filho);
  }

  std::map<std::string, TArquivo> arquivos_;
  std::map<TChave, std::vector<xmlNode*>> componentes_;
  std::map<xmlDoc*, std::string> camaleoes_;  // included file with no namespace -> includer's
  std::map<xmlNode*, TChave> chaves_;         // top-level component -> its own name
  std::map<TChave, std::vector<xmlNode*>> substitutos_;  // head -> elements that may replace it
  std::set<xmlNode*> alcancados_;
  std::vector<xmlNode*> pendentes_;
  bool tratavel_ = true;
};

}  // namespace

bool PodarAoAlcancavel(const std::map<std::string, xmlDoc*>& arquivos,
                       const std::vector<std::string>& raizes) {
  TPoda poda(arquivos, raizes);
  if (!poda.Tratavel()) return false;
  poda.AlcancarDe(raizes);
  poda.RemoverInalcancaveis(raizes);
  return true;
}

}  // namespace zv
