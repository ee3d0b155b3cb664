#include "security/gramatica_compacta.h"

#include <libxml/tree.h>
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

// The files a compact file includes or imports (the schemaLocation of its declarations, as the
// generator wrote them); false when it cannot be read or names a file outside its folder.
bool Referencias(TPacote& p, const std::string& nome, std::vector<std::string>*& refs) {
  if (auto it = p.referencias.find(nome); it != p.referencias.end()) {
    refs = &it->second;
    return true;
  }
  std::string texto;
  if (!TentarLerArquivo(p.compacta + "/" + nome, texto)) return false;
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
  refs = &(p.referencias[nome] = std::move(lista));
  return true;
}

// The official file and every file it reads, transitively, are byte-identical to those the
// compact form came from.
bool FechamentoConfere(TPacote& p, const std::string& nome) {
  if (p.compacta.empty()) return false;
  std::set<std::string> vistos{nome};
  std::vector<std::string> pendentes{nome};
  while (!pendentes.empty()) {
    const std::string atual = pendentes.back();
    pendentes.pop_back();
    std::vector<std::string>* refs = nullptr;
    if (!BytesConferem(p, atual) || !Referencias(p, atual, refs)) return false;
    for (const std::string& ref : *refs)
      if (vistos.insert(ref).second) pendentes.push_back(ref);
  }
  return true;
}

}  // namespace

bool GramaticaCompactaConfere(const std::string& pastaSchemas, const std::string& pastaCompacta,
                              const std::string& nome) {
  TPacote p = AbrirPacote(pastaSchemas, pastaCompacta);
  return FechamentoConfere(p, nome);
}

void GerarGramaticaCompacta(const std::string& pastaOficial, const std::string& pastaCompacta) {
  const std::set<std::string> nomes = ArquivosXsd(pastaOficial);
  if (nomes.empty()) throw Erro("Nenhum schema em " + pastaOficial);
  ForcarPastas(pastaCompacta);
  // The manifest goes first and comes back last: a generation cut short leaves no manifest, and
  // the program then reads the official package.
  ApagarArquivo(pastaCompacta + "/" + kManifestoGramaticaCompacta);
  for (const std::string& antigo : ArquivosXsd(pastaCompacta))
    ApagarArquivo(pastaCompacta + "/" + antigo);
  std::string manifesto;
  for (const std::string& nome : nomes) {
    const std::string origem = pastaOficial + "/" + nome;
    const std::string bytes = LerArquivo(origem);
    std::string erro;
    DocumentoXml doc = LerXmlNaCodificacaoDeclarada(bytes, &erro);
    if (!doc) throw Erro("Falha ao ler o schema " + origem + ": " + erro);
    Compactar(reinterpret_cast<xmlNode*>(doc.get()));
    GravarArquivo(pastaCompacta + "/" + nome,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + XmlComoTexto(doc.get()),
                  TDurabilidade::Rastro);
    manifesto += Sha256Hex(bytes) + "  " + nome + "\n";
  }
  GravarArquivo(pastaCompacta + "/" + kManifestoGramaticaCompacta, manifesto,
                TDurabilidade::Rastro);
}

std::string FormaCompactaAtual(const std::string& arquivoOficial) {
  static std::mutex trava;
  static auto* pacotes = new std::map<std::string, TPacote>;
  std::error_code ec;
  const fs::path arquivo = fs::absolute(arquivoOficial, ec).lexically_normal();
  const fs::path pasta = arquivo.parent_path();
  const std::string nome = arquivo.filename().string();
  std::lock_guard<std::mutex> guarda(trava);
  auto it = pacotes->find(pasta.string());
  if (it == pacotes->end()) {
    const std::string compacta = (pasta.parent_path() / kPastaGramaticaCompacta).string();
    it = pacotes->emplace(pasta.string(), AbrirPacote(pasta.string(), compacta)).first;
  }
  return FechamentoConfere(it->second, nome) ? it->second.compacta + "/" + nome : "";
}

}  // namespace zv
