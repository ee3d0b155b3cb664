/*
 * Wraps file and folder work over std::filesystem and POSIX calls, in three groups: path splitting
 * on the native separator, reads and writes, and the executable's own path. Every replacing write
 * goes to a hidden temporary name beside the target, made unique by the process id and a
 * process-wide atomic counter, and is then renamed over the target. For TDurabilidade::Documento
 * the file and then its folder are flushed to disk. LimparTemporariosOrfaos recognises that same
 * temporary-name pattern, so NomeTemporarioDeGravacao and NomeTemporario must change together. The
 * executable path is the override set by DefinirCaminhoDoExecutavel when it is not empty;
 * otherwise it is read once from /proc/self/exe.
 */
#include "platform/arquivos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/data_hora.h"
#include "platform/erro.h"
#include "platform/erro_biblioteca.h"

namespace fs = std::filesystem;

namespace zv {

namespace {
// A function-local static exists from the first call, so the override can be set or read at any
// point of start-up; empty means no override.
std::string& CaminhoExecutavelDefinido() {
  static std::string caminho;
  return caminho;
}
}  // namespace

// On POSIX this is '/'. PastaDoCaminho, NomeDoArquivo and TrocarExtensao split on this character
// only.
char SeparadorPasta() {
  return static_cast<char>(fs::path::preferred_separator);
}

// The error_code overload makes a missing or unreachable path give false instead of throwing; an
// empty path gives false without a system call.
bool ArquivoExiste(const std::string& caminho) {
  std::error_code ec;
  return !caminho.empty() && fs::is_regular_file(caminho, ec);
}

bool PastaExiste(const std::string& caminho) {
  std::error_code ec;
  return !caminho.empty() && fs::is_directory(caminho, ec);
}

// create_directory also returns false when the folder already exists, so an existing folder gives
// false here.
bool CriarPasta(const std::string& caminho) {
  std::error_code ec;
  return !caminho.empty() && fs::create_directory(caminho, ec) && !ec;
}

void ForcarPastas(const std::string& caminho) {
  std::error_code ec;
  if (caminho.empty()) throw Erro("Unable to create directory");
  // An existing folder returns at once. The last check raises whenever no error was reported but
  // the path is still not a folder.
  if (fs::is_directory(caminho, ec)) return;
  fs::create_directories(caminho, ec);
  if (ec) throw Erro("Unable to create directory (" + ec.message() + ")");
  if (!fs::is_directory(caminho, ec)) throw Erro("Unable to create directory");
}

// remove returns false for a missing file, so deleting nothing counts as a failure.
bool ApagarArquivo(const std::string& caminho) {
  std::error_code ec;
  return fs::remove(caminho, ec) && !ec;
}

// On POSIX rename replaces an existing target of the same name.
bool RenomearArquivo(const std::string& de, const std::string& para) {
  std::error_code ec;
  fs::rename(de, para, ec);
  return !ec;
}

// "a/b/c.xml" gives "a/b/"; "c.xml" gives "".
std::string PastaDoCaminho(const std::string& caminho) {
  const std::size_t pos = caminho.find_last_of(SeparadorPasta());
  return pos == std::string::npos ? std::string() : caminho.substr(0, pos + 1);
}

std::string NomeDoArquivo(const std::string& caminho) {
  const std::size_t pos = caminho.find_last_of(SeparadorPasta());
  // "a/b/c.xml" gives "c.xml"; a path ending in the separator gives "".
  return pos == std::string::npos ? caminho : caminho.substr(pos + 1);
}

// The extension passed includes its dot, and "" strips the old one. A dot before the last
// separator is not an extension: "a.b/c" with ".xml" gives "a.b/c.xml", while "a/c.txt" gives
// "a/c.xml".
std::string TrocarExtensao(const std::string& caminho, const std::string& extensao) {
  const std::size_t barra = caminho.find_last_of(SeparadorPasta());
  const std::size_t ponto = caminho.find_last_of('.');
  if (ponto == std::string::npos || (barra != std::string::npos && ponto < barra))
    return caminho + extensao;
  return caminho.substr(0, ponto) + extensao;
}

bool TentarLerArquivo(const std::string& caminho, std::string& conteudo) {
  if (caminho.empty()) return false;
  // Not blocking: opening a pipe must not wait for a writer. Only a regular file is read (a
  // folder, a device or a pipe is not a file that could be).
  const int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // Any path that cannot be opened gives false, and `conteudo` is left as it was.
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  std::string lido;
  if (ok) {
    // Read to the end in place, in case the file grew since its size was taken.
    lido.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t usado = 0;
    for (;;) {
      if (usado == lido.size()) lido.resize(lido.size() * 2);
      const ssize_t n = ::read(fd, lido.data() + usado, lido.size() - usado);
      // A read interrupted by a signal is retried, not treated as the end of the file.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A zero read is the end of the file; a negative read is an error and gives false.
        ok = n == 0;
        break;
      }
      usado += static_cast<std::size_t>(n);
    }
    lido.resize(usado);
  }
  ::close(fd);
  // `conteudo` is replaced only on success.
  if (ok) conteudo = std::move(lido);
  return ok;
}

TLeituraLimitada LerArquivoAte(const std::string& caminho, std::uintmax_t limite,
                               std::string& conteudo, std::uintmax_t& tamanho) {
  // Cleared first, so `conteudo` is empty on every result but Lida. `tamanho` is written only once
  // the size is known.
  conteudo.clear();
  std::error_code ec;
  if (!ArquivoExiste(caminho)) return TLeituraLimitada::Ilegivel;
  tamanho = fs::file_size(caminho, ec);
  if (ec) return TLeituraLimitada::Ilegivel;
  // With limite 100, a 150-byte file returns Excede with tamanho 150 before any byte is read.
  if (tamanho > limite) return TLeituraLimitada::Excede;
  std::ifstream in(caminho, std::ios::binary);
  if (!in) return TLeituraLimitada::Ilegivel;
  conteudo.reserve(static_cast<std::size_t>(tamanho));
  char bloco[1 << 16];
  // The loop stops once more than `limite` bytes are held. A file that grew after its size was
  // taken therefore costs at most one 64 KiB block beyond the limit.
  while (conteudo.size() <= limite) {
    in.read(bloco, sizeof bloco);
    const std::streamsize n = in.gcount();
    if (n <= 0) break;
    conteudo.append(bloco, static_cast<std::size_t>(n));
  }
  if (in.bad()) return TLeituraLimitada::Ilegivel;
  if (conteudo.size() > limite) {
    tamanho = conteudo.size();
    // Swapping with an empty string frees the buffer, where clear would keep its capacity.
    std::string().swap(conteudo);
    return TLeituraLimitada::Excede;
  }
  return TLeituraLimitada::Lida;
}

std::string LerArquivo(const std::string& caminho) {
  std::string conteudo;
  if (!TentarLerArquivo(caminho, conteudo))
    throw Erro("Não foi possível abrir o arquivo: " + caminho);
  return conteudo;
}

namespace {

// Distinct temporary names for every write of every process (and thread) at the same time.
std::atomic<unsigned long> gravacoes{0};

// write may take fewer bytes than asked, so the rest is written again until none is left. An
// interrupted write is retried, and a write of zero bytes is taken as failure so the loop cannot
// spin. On failure errno is left as write set it.
bool GravarTudo(int fd, std::string_view conteudo) {
  while (!conteudo.empty()) {
    const ssize_t n = ::write(fd, conteudo.data(), conteudo.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    conteudo.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The rename itself is durable only once the folder's entry is on disk.
void SincronizarPasta(const std::string& pasta) {
  // An empty folder part means the current folder. This flush is best effort: a folder that cannot
  // be opened is skipped.
  const int fd = ::open(pasta.empty() ? "." : pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

// "out/a.xml", written for the third time in process 4321, gives "out/.a.xml.4321-3.tmp".
std::string NomeTemporarioDeGravacao(const std::string& caminho) {
  return PastaDoCaminho(caminho) + "." + NomeDoArquivo(caminho) + "." + std::to_string(::getpid()) +
         "-" + std::to_string(++gravacoes) + ".tmp";
}

void GravarArquivo(const std::string& caminho, std::string_view conteudo,
                   TDurabilidade durabilidade) {
  const bool sincronizar = durabilidade == TDurabilidade::Documento;
  const std::string temporario = NomeTemporarioDeGravacao(caminho);
  // O_EXCL makes creation fail rather than reuse anything already under the temporary name. The
  // mode 0666 is narrowed by the umask.
  const int fd = ::open(temporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) FalhaDoSistema("Cannot create file \"" + caminho + "\"");
  bool gravado = GravarTudo(fd, conteudo) && (!sincronizar || ::fsync(fd) == 0);
  // The errno of a failed write or fsync is kept before close can change it.
  int codigo = gravado ? 0 : errno;
  // A failing close also fails the write, since buffered data may not have reached the file.
  gravado = ::close(fd) == 0 && gravado;
  if (gravado && ::rename(temporario.c_str(), caminho.c_str()) != 0) gravado = false;
  if (!gravado) {
    // When writing succeeded but close or rename failed, the cause is that later step's errno.
    if (codigo == 0) codigo = errno;
    ::unlink(temporario.c_str());
    FalhaDoSistema("Cannot write file \"" + caminho + "\"", codigo);
  }
  // The folder is flushed only after the rename, so the new entry, not the temporary one, is what
  // reaches the disk.
  if (sincronizar) SincronizarPasta(PastaDoCaminho(caminho));
}

void GravarArquivoDeSaida(const std::string& caminho, std::string_view conteudo) {
  struct stat st {};
  int abertura = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // A missing name takes the atomic path. So does a folder, and since rename cannot replace a
  // folder with a file, that write fails and raises.
  if (::stat(caminho.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
    GravarArquivo(caminho, conteudo, TDurabilidade::Rastro);
    return;
  }
  if (S_ISREG(st.st_mode)) {
    const std::string pasta = PastaDoCaminho(caminho);
    struct stat lst {};
    // A caller may give a file of its own in a folder where nothing can be created: that very
    // file (no link, no second name) is rewritten in place.
    const bool soOArquivo = ::access(pasta.empty() ? "." : pasta.c_str(), W_OK | X_OK) != 0 &&
                            ::lstat(caminho.c_str(), &lst) == 0 && S_ISREG(lst.st_mode) &&
                            lst.st_nlink == 1;
    if (!soOArquivo) {
      GravarArquivo(caminho, conteudo, TDurabilidade::Rastro);
      return;
    }
    // O_NOFOLLOW makes the open fail if a link appeared under the name after the lstat.
    abertura = O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  }
  // For a FIFO or a device the flags kept from above apply. With O_NONBLOCK, opening a FIFO that
  // has no reader fails at once with ENXIO instead of waiting. O_NOCTTY keeps a terminal from
  // becoming the process's controlling terminal.
  const int fd = ::open(caminho.c_str(), abertura);
  if (fd < 0) throw Erro("Cannot open \"" + caminho + "\": " + std::strerror(errno));
  const bool gravado = GravarTudo(fd, conteudo);
  ::close(fd);
  if (!gravado) throw Erro("Cannot write file \"" + caminho + "\"");
}

void AcrescentarArquivo(const std::string& caminho, std::string_view conteudo) {
  // O_APPEND places each write at the current end of the file. O_NONBLOCK stops the open from
  // waiting on a FIFO with no reader.
  const int fd = ::open(caminho.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) throw Erro("Cannot open \"" + caminho + "\": " + std::strerror(errno));
  const bool gravado = GravarTudo(fd, conteudo);
  if (::close(fd) != 0 || !gravado) throw Erro("Cannot write file \"" + caminho + "\"");
}

void GravarGuardandoAnterior(const std::string& caminho, std::string_view conteudo,
                             const std::string& extensao) {
  std::string anterior;
  // Identical bytes leave the file and its date untouched, and no copy is set aside. A missing
  // file fails the read, and AfastarArquivoExistente then does nothing.
  if (TentarLerArquivo(caminho, anterior) && anterior == conteudo) return;
  AfastarArquivoExistente(caminho, extensao);
  // The write uses the default Documento durability.
  GravarArquivo(caminho, conteudo);
}

namespace {

// The name the atomic writer gives its temporary file: ".<name>.<pid>-<n>.tmp".
bool NomeTemporario(std::string_view nome) {
  constexpr std::string_view kFim = ".tmp";
  // The name needs at least a leading dot and ".tmp"; ".tmp" alone is refused.
  if (nome.size() < 1 + kFim.size() || nome.front() != '.' || !nome.ends_with(kFim)) return false;
  const std::string_view meio = nome.substr(1, nome.size() - 1 - kFim.size());
  // For ".a.xml.4321-3.tmp", meio is "a.xml.4321-3". The last dot splits it into the name "a.xml"
  // and "4321-3", and both sides of the dash must be digits, so this gives true. A dot at position
  // 0 leaves an empty name and is refused.
  const std::size_t ponto = meio.rfind('.');
  if (ponto == std::string_view::npos || ponto == 0) return false;
  if (meio.substr(0, ponto).find_first_of("\r\n") != std::string_view::npos) return false;
  const std::string_view numeros = meio.substr(ponto + 1);
  const std::size_t traco = numeros.find('-');
  auto digitos = [](std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return traco != std::string_view::npos && digitos(numeros.substr(0, traco)) &&
         digitos(numeros.substr(traco + 1));
}

}  // namespace

void LimparTemporariosOrfaos(const std::string& pasta) {
  // The cutoff is one hour before now, on the same clock that last_write_time reports.
  const auto limite = fs::file_time_type::clock::now() - std::chrono::hours(1);
  std::error_code ec;
  // An error opening or advancing the iterator ends the scan quietly.
  for (fs::directory_iterator it(pasta.empty() ? "." : pasta, ec), fim; !ec && it != fim;
       it.increment(ec)) {
    std::error_code ec2;
    if (!NomeTemporario(it->path().filename().native()) || !it->is_regular_file(ec2)) continue;
    // If last_write_time fails it sets ec2. The !ec2 test, evaluated after the comparison, then
    // keeps the entry from being removed.
    if (it->last_write_time(ec2) < limite && !ec2) fs::remove(it->path(), ec2);
  }
}

std::string ComQuebrasCRLF(std::string_view texto) {
  std::string out;
  out.reserve(texto.size() + 64);
  // "a\rb\n" gives "a\r\nb\r\n", which already ends in CR LF. "a" gives "a\r\n", and "" gives
  // "\r\n".
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (c == '\r') {
      out += "\r\n";
      // A CR followed by LF is consumed as one break, so an existing CR LF is not doubled.
      if (i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
  return out;
}

std::string CarimboUnico() {
  static std::atomic<unsigned long> sequencia{0};
  // The process id keeps names from separate processes apart. The counter keeps names apart within
  // one process when the second does not change.
  return FormatarDataHora("yyyymmddhhnnss", Agora()) + "-" + std::to_string(::getpid()) + "-" +
         std::to_string(++sequencia);
}

void AfastarArquivoExistente(const std::string& caminho, const std::string& extensao) {
  if (!ArquivoExiste(caminho)) return;
  // TrocarExtensao with "" drops the extension, and the stamp is appended with no separator.
  // "d/nota.xml" moves to "d/nota<stamp>.bak", then "d/nota<stamp>-1.bak" and so on if those names
  // are taken.
  const std::string base =
      TrocarExtensao(caminho, "") + FormatarDataHora("yyyymmdd-hhnnss", Agora());
  std::string destino = base + extensao;
  // Two runs within the same second must not overwrite the first one's copy either.
  for (int n = 1; ArquivoExiste(destino); ++n) destino = base + "-" + std::to_string(n) + extensao;
  if (!RenomearArquivo(caminho, destino)) throw Erro("Cannot rename \"" + caminho + "\"");
}

std::string CaminhoDoExecutavel() {
  // The override is checked on every call, so setting it later still takes effect.
  if (!CaminhoExecutavelDefinido().empty()) return CaminhoExecutavelDefinido();
  // The running program's file is looked up once: it is the same for the whole run.
  static const std::string lido = [] {
    std::error_code ec;
    const fs::path p = fs::read_symlink("/proc/self/exe", ec);
    // An unreadable link gives an empty path; PastaDoExecutavel then gives "".
    return ec ? std::string() : p.string();
  }();
  return lido;
}

std::string PastaDoExecutavel() {
  return PastaDoCaminho(CaminhoDoExecutavel());
}

void DefinirCaminhoDoExecutavel(const std::string& caminho) {
  // Setting "" brings back the /proc lookup.
  CaminhoExecutavelDefinido() = caminho;
}

bool TextoInseguroParaNome(std::string_view texto) {
  // Both '/' and '\\' are refused on every platform. Any ".." is refused too, even inside a name
  // such as "a..b".
  return texto.find('/') != std::string_view::npos || texto.find('\\') != std::string_view::npos ||
         texto.find("..") != std::string_view::npos;
}

}  // namespace zv
