/*
 * Implements the folder-backed certificate store. Its folder and password are resolved once from
 * the settings and the environment. The first call to Certificados or Falhas lists the folder's
 * .pfx/.p12 files in name order and opens each one through a process-wide cache. That cache is
 * keyed by path, password digest, size and modification time. The opened certificates and the
 * per-file failure messages stay in the object, so later calls return the same lists. A password
 * file has its ownership and permissions checked before it is read, and password buffers are wiped
 * with OPENSSL_cleanse.
 */
#include "security/repositorio_pasta.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/texto.h"

namespace fs = std::filesystem;

namespace zv {

namespace {

// An unset variable yields an empty string, which callers treat like an absent setting.
std::string Ambiente(const char* nome) {
  const char* v = std::getenv(nome);
  return v ? v : "";
}

// Process-wide cache of opened PKCS#12 files. The key holds a digest of the password, never the
// password, so that the same file opened with another password is tried again.
struct ChaveCache {
  std::string caminho;
  std::string resumoSenha;
  std::uintmax_t tamanho;
  fs::file_time_type modificado;
  // The defaulted comparison orders keys member by member, as std::map needs. A changed size or
  // write time makes a new key, so a replaced file is opened again.
  auto operator<=>(const ChaveCache&) const = default;
};
// Failures are cached too, so the same file state with the same password is not decrypted again
// just to fail again.
struct EntradaCache {
  CertificadoPtr certificado;
  std::string falha;
};

std::mutex& TravaCache() {
  static std::mutex m;
  return m;
}
// Kept until the process ends and dropped with it, never torn down at exit.
std::map<ChaveCache, EntradaCache>& Cache() {
  static auto* c = new std::map<ChaveCache, EntradaCache>;
  return *c;
}

// Raw SHA-256 bytes of the password, used only inside the cache key.
std::string Resumo(const std::string& senha) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(senha.data(), senha.size(), md, &n, EVP_sha256(), nullptr);
  return std::string(reinterpret_cast<const char*>(md), n);
}

bool ExtensaoPkcs12(const fs::path& p) {
  const std::string ext = Minusculas(p.extension().string());
  return ext == ".pfx" || ext == ".p12";
}

EntradaCache Abrir(const fs::path& arquivo, const std::string& senha) {
  std::error_code ec;
  // Errors go to ec and are ignored. A file that cannot be inspected still gets a key built from
  // the error results, and then fails at the read below.
  ChaveCache chave{fs::weakly_canonical(arquivo, ec).string(), Resumo(senha),
                   fs::file_size(arquivo, ec), fs::last_write_time(arquivo, ec)};
  {
    std::lock_guard<std::mutex> trava(TravaCache());
    auto it = Cache().find(chave);
    if (it != Cache().end()) return it->second;
  }
  // The lock is released while reading and decrypting, so two threads may open the same file at
  // once. emplace then keeps whichever entry was stored first.
  EntradaCache entrada;
  std::string dados;
  if (!TentarLerArquivo(arquivo.string(), dados)) {
    entrada.falha = "Não foi possível ler o certificado digital: " + arquivo.string();
  } else {
    try {
      entrada.certificado = TCertificado::DePkcs12(dados, senha, arquivo.string());
    } catch (const Erro& e) {
      entrada.falha = e.what();
    }
    // The raw file bytes are wiped after parsing, whether it succeeded or raised Erro.
    OPENSSL_cleanse(dados.data(), dados.size());
  }
  std::lock_guard<std::mutex> trava(TravaCache());
  Cache().emplace(chave, entrada);
  return entrada;
}

// The password opens the carrier's signing key: a file that other accounts can read, replace or
// own (and so change at will), or one in a folder where they can put another file in its place,
// hands it to them, so it is refused rather than used.
void ConferirPermissoesDoArquivoDeSenha(const std::string& arquivo) {
  struct stat info {};
  if (stat(arquivo.c_str(), &info) != 0) return;  // the read below names the problem
  const std::string descricao =
      "O arquivo de senha do certificado digital \"" + arquivo + "\" (chave ArquivoSenha) ";
  // The comparison uses the effective user id, so the file must belong to the user the process
  // runs as.
  if (info.st_uid != geteuid())
    throw Erro(descricao + "pertence a outro usuário (uid " + std::to_string(info.st_uid) +
               "): use um arquivo do usuário que executa o programa");
  const std::string pasta = fs::path(arquivo).parent_path().empty()
                                ? std::string(".")
                                : fs::path(arquivo).parent_path().string();
  struct stat infoPasta {};
  // A group- or world-writable folder passes only with the sticky bit set. For example, 1777
  // passes, while 0775 is refused and reported as "0775".
  if (stat(pasta.c_str(), &infoPasta) == 0 && (infoPasta.st_mode & (S_IWGRP | S_IWOTH)) != 0 &&
      (infoPasta.st_mode & S_ISVTX) == 0) {
    char permissoes[8];
    std::snprintf(permissoes, sizeof permissoes, "%04o", infoPasta.st_mode & 07777);
    throw Erro(descricao + "está numa pasta em que outros usuários podem gravar (\"" + pasta +
               "\", permissões " + permissoes + "): guarde-o numa pasta restrita ao dono");
  }
  // Any group or other bit, whether read, write or execute, refuses the file: 0600 passes, while
  // 0640 fails with "permissions 0640" in the message.
  const mode_t abertas = info.st_mode & (S_IRWXG | S_IRWXO);
  if (abertas == 0) return;
  char permissoes[8];
  std::snprintf(permissoes, sizeof permissoes, "%04o", info.st_mode & 07777);
  throw Erro("O arquivo de senha do certificado digital \"" + arquivo + "\" (chave ArquivoSenha) " +
             "pode ser lido ou alterado por outros usuários (permissões " + permissoes +
             "): restrinja-o ao dono com chmod 600");
}

}  // namespace

std::string PastaDoRepositorio(const std::string& caminho, std::string* origem) {
  std::string pasta = Trim(caminho);
  // de follows whichever source supplied the folder, so messages can name it.
  std::string de = "chave Caminho da seção Certificado";
  if (pasta.empty()) {
    pasta = Ambiente("ZEVUVAR_CERTIFICADOS");
    de = "variável ZEVUVAR_CERTIFICADOS";
  }
  if (pasta.empty()) {
    pasta = PastaDoExecutavel() + "Certificados";
    de = "pasta padrão ao lado do programa";
  }
  if (origem) *origem = de;
  return pasta;
}

TLocalRepositorio ResolverLocalRepositorio(const std::string& caminho,
                                           const std::string& arquivoSenha) {
  TLocalRepositorio local;
  local.pasta = PastaDoRepositorio(caminho, &local.origemPasta);

  // The variable wins even when set to an empty string, because only its absence falls through to
  // the password file.
  if (const char* senha = std::getenv("ZEVUVAR_CERT_SENHA")) {
    local.senha = senha;
  } else if (!Trim(arquivoSenha).empty()) {
    const std::string arquivo = Trim(arquivoSenha);
    // The check runs before the read, so a file with loose permissions is refused without its
    // content being loaded.
    ConferirPermissoesDoArquivoDeSenha(arquivo);
    std::string conteudo;
    if (!TentarLerArquivo(arquivo, conteudo)) {
      throw Erro("Não foi possível ler o arquivo de senha do certificado digital: " + arquivo);
    }
    // Only the first line is kept. With no line break, npos keeps the whole content, and with a
    // CRLF ending both characters are dropped.
    local.senha = conteudo.substr(0, conteudo.find_first_of("\r\n"));
    OPENSSL_cleanse(conteudo.data(), conteudo.size());
  } else {
    // Carregar then reports the missing password instead of each file's decryption error.
    local.senhaInformada = false;
  }
  return local;
}

TRepositorioPasta::TRepositorioPasta(TLocalRepositorio local) : local_(std::move(local)) {}

TRepositorioPasta::~TRepositorioPasta() {
  // The cache keeps only the password's digest, so this is the copy the store itself holds.
  OPENSSL_cleanse(local_.senha.data(), local_.senha.size());
}

void TRepositorioPasta::Carregar() {
  // A throw leaves carregado_ false, so the next call retries the whole listing.
  if (carregado_) return;
  if (!PastaExiste(local_.pasta)) {
    throw Erro("Pasta de certificados digitais não encontrada: " + local_.pasta + Origem());
  }
  std::vector<fs::path> arquivos;
  std::error_code ec;
  // A listing error ends the loop quietly. Only regular files with a .pfx or .p12 extension, in
  // any letter case, are kept.
  for (const auto& item : fs::directory_iterator(local_.pasta, ec)) {
    if (item.is_regular_file(ec) && ExtensaoPkcs12(item.path())) arquivos.push_back(item.path());
  }
  // Sorting by path makes the order independent of the directory's own order.
  std::sort(arquivos.begin(), arquivos.end());
  for (const auto& arquivo : arquivos) {
    EntradaCache e = Abrir(arquivo, local_.senha);
    if (e.certificado) {
      certificados_.push_back(e.certificado);
    } else if (!local_.senhaInformada) {
      falhas_.push_back(
          "Nenhuma senha informada para o certificado digital " + arquivo.string() +
          " (variável ZEVUVAR_CERT_SENHA ou chave ArquivoSenha da seção Certificado)");
    } else {
      falhas_.push_back(e.falha);
    }
  }
  carregado_ = true;
}

std::vector<CertificadoPtr> TRepositorioPasta::Certificados() {
  Carregar();
  return certificados_;
}

std::vector<std::string> TRepositorioPasta::Falhas() {
  Carregar();
  return falhas_;
}

std::string TRepositorioPasta::Descricao() const {
  return "pasta " + local_.pasta + Origem();
}

std::string TRepositorioPasta::Origem() const {
  // Empty when the folder was given directly, so no parenthesis is appended.
  return local_.origemPasta.empty() ? "" : " (" + local_.origemPasta + ")";
}

}  // namespace zv
