/*
 * Parses both texts with libxml2, finds the first infCte element in each and walks the two trees
 * together, gathering one line per difference in Comparador::diferencas. At each level, attributes
 * are matched by name and leaf texts by value, with decimal texts compared as numbers. Child
 * element lists are first aligned by name, through a longest common subsequence or, for very long
 * lists, a greedy pairing; matched pairs are then compared recursively. A text that fails to parse
 * is reported like one without infCte.
 */
#include "document/comparacao_infcte.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/atributos_xml.h"
#include "platform/ponteiro_c.h"

namespace zv {

namespace {

using Documento = PonteiroC<xmlDoc, xmlFreeDoc>;

// No network, no DTD, no entity substitution: the text may come from anywhere.
Documento Analisar(std::string_view texto) {
  // A text for which AtributosEmExcesso reports anything is never parsed and ends up reported as
  // having no infCte.
  if (!AtributosEmExcesso(texto).empty()) return nullptr;
  // A failed parse gives a null Documento; NOERROR and NOWARNING keep libxml2 from printing.
  return Documento(xmlReadMemory(texto.data(), static_cast<int>(texto.size()), nullptr, "UTF-8",
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

std::string Nome(const xmlNode* no) {
  // libxml2 keeps the local name here, without any namespace prefix, so "cte:infCte" matches
  // "infCte".
  return reinterpret_cast<const char*>(no->name);
}

const xmlNode* BuscarInfCte(const xmlNode* no) {
  // The search goes depth first through siblings in order, so the first infCte in document order
  // is returned.
  for (; no; no = no->next) {
    if (no->type != XML_ELEMENT_NODE) continue;
    if (Nome(no) == "infCte") return no;
    if (const xmlNode* achado = BuscarInfCte(no->children)) return achado;
  }
  return nullptr;
}

std::vector<const xmlNode*> Filhos(const xmlNode* no) {
  std::vector<const xmlNode*> filhos;
  for (const xmlNode* f = no->children; f; f = f->next)
    if (f->type == XML_ELEMENT_NODE) filhos.push_back(f);
  return filhos;
}

// The text of an element without child elements (its whole content as parsed).
std::string Texto(const xmlNode* no) {
  xmlChar* c = xmlNodeGetContent(no);
  // Called here only on elements without child elements.
  std::string texto = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return texto;
}

std::map<std::string, std::string> Atributos(const xmlNode* no) {
  std::map<std::string, std::string> atributos;
  for (const xmlAttr* a = no->properties; a; a = a->next) {
    xmlChar* v = xmlNodeListGetString(no->doc, a->children, 1);
    // Attributes are keyed by name in a sorted map, so their order in the text is never compared.
    atributos[reinterpret_cast<const char*>(a->name)] = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
  }
  return atributos;
}

// Above this size of the alignment table the lists are paired in order instead.
constexpr std::size_t kMaximoCelulas = 4'000'000;

// Two texts of one decimal value written with different decimal places ("14" and "14.0000") are
// the same value; codes without a decimal point are compared as written ("370" is not "0370").
bool MesmoDecimal(const std::string& a, const std::string& b) {
  // With no decimal point on either side the texts already differ as strings and stay different,
  // as "370" and "0370" do.
  if (a.find('.') == std::string::npos && b.find('.') == std::string::npos) return false;
  auto numero = [](const std::string& s, double& v) {
    // Only digits, point and minus are allowed, and strtod must consume the whole text, so "1e2"
    // and " 14" are not read as numbers.
    if (s.empty() || s.find_first_not_of("0123456789.-") != std::string::npos) return false;
    char* fim = nullptr;
    v = std::strtod(s.c_str(), &fim);
    return fim && *fim == '\0';
  };
  double va = 0, vb = 0;
  return numero(a, va) && numero(b, vb) && va == vb;
}

class Comparador {
 public:
  std::vector<std::string> diferencas;

  void Comparar(const xmlNode* a, const xmlNode* b, const std::string& caminho) {
    CompararAtributos(a, b, caminho);
    const auto fa = Filhos(a), fb = Filhos(b);
    // An element that has children on one side only goes to the alignment, and its text is not
    // compared.
    if (fa.empty() && fb.empty()) {
      const std::string ta = Texto(a), tb = Texto(b);
      if (ta != tb && !MesmoDecimal(ta, tb))
        diferencas.push_back(caminho + ": '" + ta + "' gerado como '" + tb + "'");
      return;
    }
    const auto pares = Alinhar(fa, fb);
    std::size_t i = 0, j = 0;
    std::map<std::string, int> vistos;
    auto caminhoDe = [&](const xmlNode* no) {
      const std::string nome = Nome(no);
      // Elements are numbered by how often each name has appeared among the original's children,
      // so the second infNFe becomes "infNFe[2]"; added elements get no index.
      const int n = ++vistos[nome];
      return caminho + "/" + nome + (n > 1 ? "[" + std::to_string(n) + "]" : "");
    };
    for (const auto& [pa, pb] : pares) {
      for (; i < pa; ++i) diferencas.push_back(caminhoDe(fa[i]) + ": ausente no CT-e gerado");
      for (; j < pb; ++j)
        diferencas.push_back(caminho + "/" + Nome(fb[j]) + ": acrescentado no CT-e gerado");
      // The end pair (n, m) only flushes the leftovers reported above.
      if (pa == fa.size()) break;
      Comparar(fa[i], fb[j], caminhoDe(fa[i]));
      ++i;
      ++j;
    }
  }

 private:
  void CompararAtributos(const xmlNode* a, const xmlNode* b, const std::string& caminho) {
    const auto aa = Atributos(a), ab = Atributos(b);
    for (const auto& [nome, valor] : aa) {
      const auto outro = ab.find(nome);
      if (outro == ab.end())
        diferencas.push_back(caminho + "/@" + nome + ": ausente no CT-e gerado");
      else if (outro->second != valor)
        diferencas.push_back(caminho + "/@" + nome + ": '" + valor + "' gerado como '" +
                             outro->second + "'");
    }
    // A second pass finds the attributes that only the rewritten text has.
    for (const auto& [nome, valor] : ab)
      if (!aa.count(nome))
        diferencas.push_back(caminho + "/@" + nome + ": acrescentado no CT-e gerado");
  }

  // Index pairs of the longest common subsequence of element names, followed by the end pair
  // (fa.size(), fb.size()) so that the caller reports what is left.
  static std::vector<std::pair<std::size_t, std::size_t>> Alinhar(
      const std::vector<const xmlNode*>& fa, const std::vector<const xmlNode*>& fb) {
    std::vector<std::pair<std::size_t, std::size_t>> pares;
    const std::size_t n = fa.size(), m = fb.size();
    // The full table would need (n+1)(m+1) cells; for example, 2001 children against 2000 already
    // exceed the limit.
    if (n * m > kMaximoCelulas) {
      // Long lists (thousands of invoices): pair in order, skipping on the side whose element
      // does not come back on the other, in linear memory.
      for (std::size_t i = 0, j = 0; i < n && j < m;) {
        // Example: for fa a,b,c and fb a,c, a pairs as (0,0); b never appears later in fb, so i
        // moves on; c pairs as (2,1). The end pair (3,2) follows and b is reported absent.
        if (Nome(fa[i]) == Nome(fb[j])) {
          pares.emplace_back(i++, j++);
        } else if (std::any_of(fb.begin() + static_cast<long>(j), fb.end(),
                               [&](const xmlNode* x) { return Nome(x) == Nome(fa[i]); })) {
          ++j;
        } else {
          ++i;
        }
      }
      pares.emplace_back(n, m);
      return pares;
    }
    std::vector<std::vector<unsigned>> lcs(n + 1, std::vector<unsigned>(m + 1, 0));
    // lcs[i][j] holds the length of the common subsequence of fa[i..] and fb[j..], filled from the
    // end.
    for (std::size_t i = n; i-- > 0;)
      for (std::size_t j = m; j-- > 0;)
        lcs[i][j] = Nome(fa[i]) == Nome(fb[j]) ? lcs[i + 1][j + 1] + 1
                                               : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    // On a tie the original side moves on, so an unmatched original element is reported before an
    // added one.
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
      if (Nome(fa[i]) == Nome(fb[j])) {
        pares.emplace_back(i++, j++);
      } else if (lcs[i + 1][j] >= lcs[i][j + 1]) {
        ++i;
      } else {
        ++j;
      }
    }
    pares.emplace_back(n, m);
    return pares;
  }
};

}  // namespace

std::vector<std::string> DiferencasInfCte(std::string_view original, std::string_view reescrito) {
  const Documento da = Analisar(original), db = Analisar(reescrito);
  const xmlNode* a = da ? BuscarInfCte(xmlDocGetRootElement(da.get())) : nullptr;
  const xmlNode* b = db ? BuscarInfCte(xmlDocGetRootElement(db.get())) : nullptr;
  // This is checked first, so when both texts lack infCte only the original is reported.
  if (!a) return {"infCte: ausente no arquivo"};
  if (!b) return {"infCte: ausente no CT-e gerado"};
  Comparador c;
  c.Comparar(a, b, "infCte");
  return c.diferencas;
}

}  // namespace zv
