#pragma once
// The SEFAZ homologation simulator (build/bin/zevuvar-sefaz) run by a test: started on a free
// loopback port with the test PKI (server certificate for 127.0.0.1, clients from the test CA
// bundle), stopped with SIGTERM when the object goes. Header-only so that any suite can use it.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/pki.h"
#include "support/test_support.h"

extern char** environ;

namespace zvtest {

class SimuladorSefaz {
 public:
  // `dados` is the simulator's data folder (what it authorised survives a restart on it);
  // `falhas` are --falha switch lists.
  explicit SimuladorSefaz(const std::string& dados, const std::vector<std::string>& falhas = {}) {
    const PkiTeste& pki = Pki();
    std::vector<std::string> args = {PastaBin() + "/zevuvar-sefaz",
                                     "--porta",
                                     "0",
                                     "--dados",
                                     dados,
                                     "--certificado",
                                     pki.servidorCert,
                                     "--chave",
                                     pki.servidorChave,
                                     "--ca-clientes",
                                     pki.caBundle,
                                     "--schemas",
                                     PastaBin() + "/Schemas"};
    for (const std::string& f : falhas) {
      args.push_back("--falha");
      args.push_back(f);
    }
    int canal[2];
    if (pipe(canal) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, canal[1], 1);
    posix_spawn_file_actions_addclose(&acoes, canal[0]);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int erro = posix_spawn(&pid_, argv[0], &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    close(canal[1]);
    if (erro != 0) {
      close(canal[0]);
      throw std::runtime_error("cannot start " + args[0]);
    }
    // The first line tells the port; the pipe stays open so the simulator never writes into a
    // closed one.
    saida_ = fdopen(canal[0], "r");
    char linha[256] = {};
    const std::string prefixo = "escutando em https://127.0.0.1:";
    if (!saida_ || !fgets(linha, sizeof linha, saida_) || std::string(linha).rfind(prefixo, 0)) {
      Parar();
      throw std::runtime_error("simulator did not start: " + std::string(linha));
    }
    porta_ = std::stoi(std::string(linha).substr(prefixo.size()));
  }
  ~SimuladorSefaz() { Parar(); }
  SimuladorSefaz(const SimuladorSefaz&) = delete;
  SimuladorSefaz& operator=(const SimuladorSefaz&) = delete;

  int Porta() const { return porta_; }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(porta_); }

  // SIGTERM and wait; the exit status (0 for a clean stop), -1 when already stopped.
  int Parar() {
    int status = -1;
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, &status, 0);
      status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      pid_ = -1;
    }
    if (saida_) {
      fclose(saida_);
      saida_ = nullptr;
    }
    return status;
  }

 private:
  pid_t pid_ = -1;
  int porta_ = 0;
  FILE* saida_ = nullptr;
};

}  // namespace zvtest
