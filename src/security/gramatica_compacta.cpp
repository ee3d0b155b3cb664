#include "security/gramatica_compacta.h"

#include <libxml/tree.h>
#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/arquivos.h"
#include "platform/erro.h"
#include "security/xml_seguro.h"

namespace fs = std::filesystem;

namespace zv {

namespace {

constexpr const char* kNamespaceXsd = "http://www.w3.org/2001/XMLSchema";

std::string Sha256Hex(const std::string& bytes) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), md, &n, EVP_sha256(), nullptr) != 1)
    throw Erro("Falha ao calcular o SHA-256");
  static const char kHex[] = "0123456789abcdef";
  std::string r;
  for (unsigned int i = 0; i < n; ++i) {
    r += kHex[md[i] >> 4];
    r += kHex[md[i] & 0x0f];
  }
  return r;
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

bool ConfereComManifesto(const std::string& pastaSchemas, const std::string& pastaCompacta) {
  std::map<std::string, std::string> itens;
  if (!LerManifesto(pastaCompacta + "/" + kManifestoGramaticaCompacta, itens)) return false;
  const std::set<std::string> presentes = ArquivosXsd(pastaSchemas);
  if (presentes.size() != itens.size()) return false;
  for (const auto& [nome, sha] : itens) {
    if (!presentes.count(nome) || !ArquivoExiste(pastaCompacta + "/" + nome)) return false;
    std::string bytes;
    if (!TentarLerArquivo(pastaSchemas + "/" + nome, bytes) || Sha256Hex(bytes) != sha)
      return false;
  }
  return true;
}

}  // namespace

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

std::string GramaticaCompactaValida(const std::string& pastaSchemas) {
  static std::mutex trava;
  static auto* conferidas = new std::map<std::string, std::string>;
  std::error_code ec;
  fs::path pasta = fs::absolute(pastaSchemas, ec).lexically_normal();
  if (!pasta.has_filename()) pasta = pasta.parent_path();  // "Schemas/"
  const std::string compacta = (pasta.parent_path() / kPastaGramaticaCompacta).string();
  std::lock_guard<std::mutex> guarda(trava);
  if (auto it = conferidas->find(pasta.string()); it != conferidas->end()) return it->second;
  const std::string r =
      PastaExiste(compacta) && ConfereComManifesto(pasta.string(), compacta) ? compacta : "";
  conferidas->emplace(pasta.string(), r);
  return r;
}

}  // namespace zv
