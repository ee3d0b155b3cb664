#include "security/gramatica_compacta.h"

#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlschemas.h>
#include <openssl/evp.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/ponteiro_c.h"
#include "platform/texto.h"
#include "security/poda_gramatica.h"
#include "security/xml_seguro.h"

namespace fs = std::filesystem;

namespace zv {

namespace {

constexpr const char* kNamespaceXsd = "http://www.w3.org/2001/XMLSchema";

std::string Hex(const unsigned char* md, unsigned int n) {
  static const char kHex[] = "0123456789abcdef";
  std::string r;
  for (unsigned int i = 0; i < n; ++i) {
    r += kHex[md[i] >> 4];
    r += kHex[md[i] & 0x0f];
  }
  return r;
}

std::string Sha256Hex(const std::string& bytes) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), md, &n, EVP_sha256(), nullptr) != 1)
    throw Erro("Falha ao calcular o SHA-256");
  return Hex(md, n);
}

// The .xsd files of a folder (exact names, sorted).
std::set<std::string> ArquivosXsd(const std::string& pasta) {
  std::set<std::string> nomes;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(pasta, ec)) {
    if (item.path().extension() == ".xsd" && item.is_regular_file(ec))
      nomes.insert(item.path().filename().string());
  }
  return nomes;
}

bool SoBrancos(const xmlChar* texto) {
  for (; texto && *texto; ++texto) {
    if (*texto != ' ' && *texto != '\t' && *texto != '\n' && *texto != '\r') return false;
  }
  return true;
}

// Removes, below `no`, what a schema processor never reads: xs:annotation (documentation and
// application information), comments, processing instructions and whitespace-only text. Any other
// text stays, so that a schema that is wrong stays wrong.
void Compactar(xmlNode* no) {
  for (xmlNode* filho = no->children; filho;) {
    xmlNode* proximo = filho->next;
    const bool anotacao = filho->type == XML_ELEMENT_NODE && filho->ns &&
                          xmlStrEqual(filho->ns->href, BAD_CAST kNamespaceXsd) &&
                          xmlStrEqual(filho->name, BAD_CAST "annotation");
    const bool descartavel = anotacao || filho->type == XML_COMMENT_NODE ||
                             filho->type == XML_PI_NODE ||
                             (filho->type == XML_TEXT_NODE && SoBrancos(filho->content));
    if (descartavel) {
      xmlUnlinkNode(filho);
      xmlFreeNode(filho);
    } else if (filho->type == XML_ELEMENT_NODE) {
      Compactar(filho);
    }
    filho = proximo;
  }
}

// name -> SHA-256 of the manifest; false when it cannot be read or a line is malformed.
bool LerManifesto(const std::string& caminho, std::map<std::string, std::string>& itens) {
  std::string texto;
  if (!TentarLerArquivo(caminho, texto)) return false;
  std::istringstream linhas(texto);
  std::string linha;
  while (std::getline(linhas, linha)) {
    if (linha.empty()) continue;
    if (linha.size() < 67 || linha.compare(64, 2, "  ") != 0) return false;
    if (!itens.emplace(linha.substr(66), linha.substr(0, 64)).second) return false;
  }
  return !itens.empty();
}

// What is known of one package folder: its compact folder when the manifest there names exactly
// the package's .xsd files, the manifest, and what has been read of each file so far.
struct TPacote {
  std::string pastaSchemas;
  std::string compacta;                          // empty: no compact form for this package
  std::map<std::string, std::string> manifesto;  // name -> SHA-256
  std::map<std::string, bool> conferidos;        // name -> bytes as in the manifest
  std::map<std::string, std::vector<std::string>> referencias;  // name -> files it reads
};

TPacote AbrirPacote(const std::string& pastaSchemas, const std::string& pastaCompacta) {
  TPacote p;
  p.pastaSchemas = pastaSchemas;
  if (!PastaExiste(pastaCompacta) ||
      !LerManifesto(pastaCompacta + "/" + kManifestoGramaticaCompacta, p.manifesto))
    return p;
  const std::set<std::string> presentes = ArquivosXsd(pastaSchemas);
  if (presentes.size() != p.manifesto.size()) return p;
  for (const auto& item : p.manifesto)
    if (!presentes.count(item.first)) return p;
  p.compacta = pastaCompacta;
  return p;
}

// The official file's bytes hashed as they are read, in pieces (no copy of the whole file).
bool BytesConferem(TPacote& p, const std::string& nome) {
  if (auto it = p.conferidos.find(nome); it != p.conferidos.end()) return it->second;
  bool iguais = false;
  const auto esperado = p.manifesto.find(nome);
  if (esperado != p.manifesto.end()) {
    PonteiroC<EVP_MD_CTX, EVP_MD_CTX_free> ctx(EVP_MD_CTX_new());
    std::FILE* f = std::fopen((p.pastaSchemas + "/" + nome).c_str(), "rb");
    if (f && ctx && EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) == 1) {
      static thread_local char bloco[1 << 16];
      bool ok = true;
      for (std::size_t n; ok && (n = std::fread(bloco, 1, sizeof bloco, f)) > 0;)
        ok = EVP_DigestUpdate(ctx.get(), bloco, n) == 1;
      unsigned char md[EVP_MAX_MD_SIZE];
      unsigned int tamanho = 0;
      iguais = ok && !std::ferror(f) && EVP_DigestFinal_ex(ctx.get(), md, &tamanho) == 1 &&
               Hex(md, tamanho) == esperado->second;
    }
    if (f) std::fclose(f);
  }
  p.conferidos[nome] = iguais;
  return iguais;
}

// The files a compact file of the root set's folder includes or imports (the schemaLocation of
// its declarations, as the generator wrote them); false when it cannot be read or names a file
// outside its folder.
bool Referencias(TPacote& p, const std::string& conjunto, const std::string& nome,
                 std::vector<std::string>*& refs) {
  const std::string caminho = p.compacta + "/" + conjunto + "/" + nome;
  if (auto it = p.referencias.find(caminho); it != p.referencias.end()) {
    refs = &it->second;
    return true;
  }
  std::string texto;
  if (!TentarLerArquivo(caminho, texto)) return false;
  std::vector<std::string> lista;
  constexpr std::string_view kLocal = "schemaLocation=\"";
  for (std::size_t i = texto.find(kLocal); i != std::string::npos; i = texto.find(kLocal, i)) {
    i += kLocal.size();
    const std::size_t fim = texto.find('"', i);
    if (fim == std::string::npos) return false;
    std::string ref = texto.substr(i, fim - i);
    if (ref.empty() || ref.find_first_of("/\\:&%") != std::string::npos) return false;
    lista.push_back(std::move(ref));
  }
  refs = &(p.referencias[caminho] = std::move(lista));
  return true;
}

// The official roots and every file they read, transitively, are byte-identical to those the
// compact form of the root set came from.
bool FechamentoConfere(TPacote& p, const std::vector<std::string>& raizes) {
  if (p.compacta.empty()) return false;
  const std::string conjunto = PastaDoConjunto(raizes);
  std::set<std::string> vistos(raizes.begin(), raizes.end());
  std::vector<std::string> pendentes(raizes.begin(), raizes.end());
  while (!pendentes.empty()) {
    const std::string atual = pendentes.back();
    pendentes.pop_back();
    std::vector<std::string>* refs = nullptr;
    if (!BytesConferem(p, atual) || !Referencias(p, conjunto, atual, refs)) return false;
    for (const std::string& ref : *refs)
      if (vistos.insert(ref).second) pendentes.push_back(ref);
  }
  return true;
}

// The files the schemas of `raizes` read, transitively, by the schemaLocation of their
// includes and imports (the roots first). `completo` turns false when one names a file outside
// the folder or one that is not there.
std::vector<std::string> Fechamento(const std::map<std::string, DocumentoXml>& documentos,
                                    const std::vector<std::string>& raizes, bool& completo) {
  std::vector<std::string> ordem(raizes.begin(), raizes.end());
  std::set<std::string> vistos(raizes.begin(), raizes.end());
  completo = true;
  for (std::size_t i = 0; i < ordem.size(); ++i) {
    const auto doc = documentos.find(ordem[i]);
    if (doc == documentos.end()) {
      completo = false;
      continue;
    }
    const xmlNode* schema = xmlDocGetRootElement(doc->second.get());
    for (xmlNode* no = schema ? schema->children : nullptr; no; no = no->next) {
      if (no->type != XML_ELEMENT_NODE) continue;
      xmlChar* local = xmlGetNoNsProp(no, BAD_CAST "schemaLocation");
      if (!local) continue;
      const std::string ref = reinterpret_cast<const char*>(local);
      xmlFree(local);
      if (ref.empty() || ref.find_first_of("/\\:&%") != std::string::npos) {
        completo = false;
      } else if (vistos.insert(ref).second) {
        ordem.push_back(ref);
      }
    }
  }
  return ordem;
}

// The official root files compile (each on its own, as the program would compile them without
// the compact grammar): a root whose package does not compile gets its compact form unpruned, so
// that a fault in a part it never reaches is not hidden.
bool OficiaisCompilam(const std::string& pastaOficial, const std::vector<std::string>& raizes,
                      std::map<std::string, bool>& compilados) {
  for (const std::string& raiz : raizes) {
    auto it = compilados.find(raiz);
    if (it == compilados.end()) {
      const xmlExternalEntityLoader anterior = xmlGetExternalEntityLoader();
      xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
      xmlSchemaParserCtxt* parser = xmlSchemaNewParserCtxt((pastaOficial + "/" + raiz).c_str());
      xmlSchema* schema = nullptr;
      if (parser) {
        xmlSchemaSetParserStructuredErrors(
            parser, [](void*, xmlError*) {}, nullptr);
        schema = xmlSchemaParse(parser);
        xmlSchemaFreeParserCtxt(parser);
      }
      xmlSetExternalEntityLoader(anterior);
      it = compilados.emplace(raiz, schema != nullptr).first;
      if (schema) xmlSchemaFree(schema);
    }
    if (!it->second) return false;
  }
  return true;
}

// Writes the compact files the root set reads into its own folder, pruned to what the roots
// reach when that is safe, whole otherwise.
void GravarConjunto(const std::map<std::string, DocumentoXml>& documentos,
                    const std::string& pastaOficial, const std::vector<std::string>& raizes,
                    const std::string& pasta, std::map<std::string, bool>& compilados) {
  bool completo = false;
  const std::vector<std::string> arquivos = Fechamento(documentos, raizes, completo);
  std::map<std::string, DocumentoXml> copias;
  std::map<std::string, xmlDoc*> vistas;
  for (const std::string& nome : arquivos) {
    const auto doc = documentos.find(nome);
    if (doc == documentos.end()) continue;
    copias.emplace(nome, DocumentoXml(xmlCopyDoc(doc->second.get(), 1)));
    vistas[nome] = copias.at(nome).get();
  }
  if (completo && OficiaisCompilam(pastaOficial, raizes, compilados))
    PodarAoAlcancavel(vistas, raizes);
  ForcarPastas(pasta);
  for (const auto& [nome, doc] : copias)
    GravarArquivo(pasta + "/" + nome,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + XmlComoTexto(doc.get()),
                  TDurabilidade::Rastro);
}

// A folder of an earlier generation: only .xsd files in it.
bool PastaDeConjunto(const fs::path& pasta) {
  std::error_code ec;
  if (!fs::is_directory(pasta, ec)) return false;
  for (const auto& item : fs::directory_iterator(pasta, ec))
    if (item.path().extension() != ".xsd" || !item.is_regular_file(ec)) return false;
  return !ec;
}

}  // namespace

std::string PastaDoConjunto(const std::vector<std::string>& raizes) {
  std::string pasta;
  for (const std::string& raiz : raizes)
    pasta += (pasta.empty() ? "" : "+") + fs::path(raiz).stem().string();
  return pasta;
}

bool GramaticaCompactaConfere(const std::string& pastaSchemas, const std::string& pastaCompacta,
                              const std::string& nome) {
  TPacote p = AbrirPacote(pastaSchemas, pastaCompacta);
  return FechamentoConfere(p, {nome});
}

void GerarGramaticaCompacta(const std::string& pastaOficial, const std::string& pastaCompacta) {
  const std::set<std::string> nomes = ArquivosXsd(pastaOficial);
  if (nomes.empty()) throw Erro("Nenhum schema em " + pastaOficial);
  ForcarPastas(pastaCompacta);
  // The manifest goes first and comes back last: a generation cut short leaves no manifest, and
  // the program then reads the official package.
  ApagarArquivo(pastaCompacta + "/" + kManifestoGramaticaCompacta);
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(pastaCompacta, ec)) {
    if (item.path().extension() == ".xsd" && item.is_regular_file(ec)) {
      ApagarArquivo(item.path().string());
    } else if (PastaDeConjunto(item.path())) {
      fs::remove_all(item.path(), ec);
    }
  }
  std::string manifesto;
  std::map<std::string, DocumentoXml> documentos;
  for (const std::string& nome : nomes) {
    const std::string origem = pastaOficial + "/" + nome;
    const std::string bytes = LerArquivo(origem);
    std::string erro;
    DocumentoXml doc = LerXmlNaCodificacaoDeclarada(bytes, &erro);
    if (!doc) throw Erro("Falha ao ler o schema " + origem + ": " + erro);
    Compactar(reinterpret_cast<xmlNode*>(doc.get()));
    documentos.emplace(nome, std::move(doc));
    manifesto += Sha256Hex(bytes) + "  " + nome + "\n";
  }
  // One folder per official file, each a possible root, and one per set compiled together.
  std::vector<std::vector<std::string>> conjuntos;
  for (const std::string& nome : nomes) conjuntos.push_back({nome});
  for (const std::vector<std::string>& juntos : ConjuntosCompiladosJuntos()) {
    std::vector<std::string> presentes;
    for (const std::string& procurado : juntos)
      for (const std::string& nome : nomes)
        if (IguaisSemCaixa(nome, procurado)) presentes.push_back(nome);
    if (presentes.size() == juntos.size()) conjuntos.push_back(presentes);
  }
  std::map<std::string, bool> compilados;
  for (const std::vector<std::string>& raizes : conjuntos)
    GravarConjunto(documentos, pastaOficial, raizes, pastaCompacta + "/" + PastaDoConjunto(raizes),
                   compilados);
  GravarArquivo(pastaCompacta + "/" + kManifestoGramaticaCompacta, manifesto,
                TDurabilidade::Rastro);
}

std::vector<std::string> FormasCompactasAtuais(const std::vector<std::string>& arquivosOficiais) {
  static std::mutex trava;
  static auto* pacotes = new std::map<std::string, TPacote>;
  if (arquivosOficiais.empty()) return {};
  std::error_code ec;
  fs::path pasta;
  std::vector<std::string> nomes;
  for (const std::string& oficial : arquivosOficiais) {
    const fs::path arquivo = fs::absolute(oficial, ec).lexically_normal();
    if (!nomes.empty() && arquivo.parent_path() != pasta) return {};
    pasta = arquivo.parent_path();
    nomes.push_back(arquivo.filename().string());
  }
  std::lock_guard<std::mutex> guarda(trava);
  auto it = pacotes->find(pasta.string());
  if (it == pacotes->end()) {
    const std::string compacta = (pasta.parent_path() / kPastaGramaticaCompacta).string();
    it = pacotes->emplace(pasta.string(), AbrirPacote(pasta.string(), compacta)).first;
  }
  if (!FechamentoConfere(it->second, nomes)) return {};
  std::vector<std::string> compactos;
  for (const std::string& nome : nomes)
    compactos.push_back(it->second.compacta + "/" + PastaDoConjunto(nomes) + "/" + nome);
  return compactos;
}

std::string FormaCompactaAtual(const std::string& arquivoOficial) {
  const std::vector<std::string> compacta = FormasCompactasAtuais({arquivoOficial});
  return compacta.empty() ? "" : compacta.front();
}

const std::vector<std::vector<std::string>>& ConjuntosCompiladosJuntos() {
  static const auto* conjuntos =
      new std::vector<std::vector<std::string>>{{"cte_v4.00.xsd", "cteModalRodoviario_v4.00.xsd"}};
  return *conjuntos;
}

}  // namespace zv
