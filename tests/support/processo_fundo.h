#pragma once
// A server process run by a test: started without a shell, its first line of standard output
// read (servers print their address there when ready), stopped with SIGTERM when the object
// goes. Header-only so that any suite can use it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace zvtest {

class ProcessoFundo {
 public:
  // `argumentos[0]` is looked up in PATH when it has no "/". Standard error goes to
  // `arquivoErros` (inherited when empty).
  explicit ProcessoFundo(const std::vector<std::string>& argumentos,
                         const std::string& arquivoErros = "") {
    int canal[2];
    if (pipe(canal) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, canal[1], 1);
    posix_spawn_file_actions_addclose(&acoes, canal[0]);
    if (!arquivoErros.empty())
      posix_spawn_file_actions_addopen(&acoes, 2, arquivoErros.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int erro = posix_spawnp(&pid_, argv[0], &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    close(canal[1]);
    if (erro != 0) {
      close(canal[0]);
      pid_ = -1;
      throw std::runtime_error("cannot start " + argumentos.at(0));
    }
    // The pipe stays open until the process stops, so it never writes into a closed one.
    saida_ = canal[0];
    pollfd p{saida_, POLLIN, 0};
    char c = 0;
    // A guard against a server that never comes up, not a measure of anything.
    while (poll(&p, 1, 30000) > 0 && read(saida_, &c, 1) == 1 && c != '\n') primeiraLinha_ += c;
  }
  ~ProcessoFundo() { Parar(); }
  ProcessoFundo(const ProcessoFundo&) = delete;
  ProcessoFundo& operator=(const ProcessoFundo&) = delete;

  // The first line of standard output, without its line break (empty when none came).
  const std::string& PrimeiraLinha() const { return primeiraLinha_; }

  // SIGTERM and wait; the exit status (0 for a clean stop), -1 when already stopped.
  int Parar() {
    int status = -1;
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, &status, 0);
      status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      pid_ = -1;
    }
    if (saida_ >= 0) close(saida_);
    saida_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int saida_ = -1;
  std::string primeiraLinha_;
};

}  // namespace zvtest
