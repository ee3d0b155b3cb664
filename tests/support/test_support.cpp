/*
 * Implements the helpers declared in test_support.h. Temporary folders get random names, and the
 * build and source paths come from compile-time macros. Files are read and written whole, in
 * binary. Executar starts a program with posix_spawnp and collects its standard output and error
 * through one pipe. Instancia fills a PastaTemporaria with a copy of the built program and its
 * data, then runs that copy through Executar with the folder as working directory. pasta_ is
 * constructed before the constructor body runs, so its folder already exists when the copies are
 * made.
 */
#include "support/test_support.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace fs = std::filesystem;

namespace zvtest {

PastaTemporaria::PastaTemporaria() {
  std::random_device rd;
  // A name that already exists makes create_directory return false, so a collision just moves on
  // to another random number; only 100 failures in a row throw.
  for (int tentativa = 0; tentativa < 100; ++tentativa) {
    const fs::path p = fs::temp_directory_path() / ("zvtest-" + std::to_string(rd()));
    std::error_code ec;
    if (fs::create_directory(p, ec)) {
      caminho_ = p.string();
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

PastaTemporaria::~PastaTemporaria() {
  // Any value of the variable, even an empty one, keeps the folder; removal errors go into ec and
  // are ignored.
  if (std::getenv("ZV_MANTER_TEMP")) return;
  std::error_code ec;
  fs::remove_all(caminho_, ec);
}

std::string PastaTemporaria::Arquivo(const std::string& nome) const {
  return caminho_ + "/" + nome;
}

std::string PastaShared() {
  // ZV_SHARED_DIR, ZV_SOURCE_DIR and ZV_BIN_DIR must be defined as string literals when this file
  // is compiled.
  return ZV_SHARED_DIR;
}
std::string PastaFonte() {
  return ZV_SOURCE_DIR;
}
std::string PastaBin() {
  return ZV_BIN_DIR;
}

std::string LerTexto(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void GravarTexto(const std::string& caminho, const std::string& texto) {
  std::ofstream out(caminho, std::ios::binary | std::ios::trunc);
  out << texto;
}

ResultadoProcesso Executar(const std::vector<std::string>& argumentos,
                           const std::vector<std::string>& ambiente,
                           const std::string& pastaTrabalho) {
  ResultadoProcesso r;
  int canal[2];
  // When the pipe cannot be created, the result keeps codigo -1 and an empty saida.
  if (pipe(canal) != 0) return r;
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  // Descriptors 1 and 2 of the child both go to the write end, so saida holds the two streams
  // interleaved in the order they were written.
  posix_spawn_file_actions_adddup2(&acoes, canal[1], 1);
  posix_spawn_file_actions_adddup2(&acoes, canal[1], 2);
  posix_spawn_file_actions_addclose(&acoes, canal[0]);
  std::vector<std::string> env;
  // The child gets the whole inherited environment with the extra "NAME=value" entries appended
  // after it.
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const auto& a : ambiente) env.push_back(a);
  std::vector<char*> argv, envp;
  for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  std::string programa = argumentos.at(0);
  std::string anterior;
  if (!pastaTrabalho.empty()) {
    anterior = fs::current_path().string();
    // A relative program path is made absolute against the current folder first, because the spawn
    // happens after the folder changes.
    if (!programa.empty() && programa[0] != '/') programa = fs::absolute(programa).string();
    // The child inherits the working folder in effect at spawn time, so the parent switches to it
    // and switches back right after posix_spawnp.
    fs::current_path(pastaTrabalho);
  }
  pid_t pid = 0;
  const int erro = posix_spawnp(&pid, programa.c_str(), &acoes, nullptr, argv.data(), envp.data());
  if (!anterior.empty()) fs::current_path(anterior);
  posix_spawn_file_actions_destroy(&acoes);
  // The parent closes its write end, so read returns 0 once the child and its descendants have
  // closed theirs.
  close(canal[1]);
  if (erro == 0) {
    char buf[4096];
    ssize_t n;
    while ((n = read(canal[0], buf, sizeof buf)) > 0) r.saida.append(buf, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal reports -1, the same as a spawn that failed.
    r.codigo = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  close(canal[0]);
  return r;
}

}  // namespace zvtest

namespace zvtest {

Instancia::Instancia() {
  fs::copy_file(PastaBin() + "/zevuvar", Programa());
  // Adds every owner permission so that the copied program can be executed.
  fs::permissions(Programa(), fs::perms::owner_all, fs::perm_options::add);
  for (const char* dado : {"Schemas", "GramaticaCompacta", "Report"}) {
    std::error_code ec;
    // Only data folders present in the build get a link, and a link that fails is ignored.
    if (fs::exists(PastaBin() + "/" + dado))
      fs::create_directory_symlink(PastaBin() + "/" + dado, pasta_.Arquivo(dado), ec);
  }
  // A copy, so that a test may drop a newer table beside its own program.
  if (fs::exists(PastaBin() + "/Tabelas"))
    fs::copy(PastaBin() + "/Tabelas", pasta_.Arquivo("Tabelas"), fs::copy_options::recursive);
}

void Instancia::GravarIniBasico(const std::string& extra) {
  // The three folder keys end in "/" while the log and result files do not; `extra` is appended
  // verbatim after the [Geral] lines.
  GravarTexto(Ini(), "[Geral]\nPathSalvar=" + Arquivo("xml") + "/\nPathSalvarPDF=" +
                         Arquivo("pdf") + "/\nPathSalvarXML=" + Arquivo("autorizados") +
                         "/\nArquivoLOG=" + Arquivo("zevuvar.log") +
                         "\nArquivoSaidaPadrao=" + Arquivo("saida.txt") + "\n" + extra);
}

ResultadoProcesso Instancia::Rodar(const std::vector<std::string>& argumentos,
                                   const std::vector<std::string>& ambiente) const {
  std::vector<std::string> linha{Programa()};
  linha.insert(linha.end(), argumentos.begin(), argumentos.end());
  // Runs inside the instance folder, so the relative Schemas, Report and Tabelas entries resolve
  // next to the copied program.
  return Executar(linha, ambiente, Pasta());
}

}  // namespace zvtest
