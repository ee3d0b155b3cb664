#pragma once
// The loopback SMTP server of the e-mail tests (smtp_servidor.py beside this file), started
// without a shell and stopped with SIGTERM, and the messages it kept.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/pki.h"
#include "support/test_support.h"

extern char** environ;

namespace zvtest {

inline constexpr const char* kUsuarioSmtp = "remetente.teste";
inline constexpr const char* kSenhaSmtp = "Zq7-senha-SMTP-de-teste";

// A message as the server kept it, decoded by Python's e-mail parser.
struct MensagemRecebida {
  std::string bruto;     // the message as received
  std::string envelope;  // "DE ...", "PARA ..." lines, "USUARIO ..."
  std::string assunto, de, para, corpo;
  std::vector<std::string> anexos;  // "name\ttype"
  std::vector<std::string> conteudos;
};

class ServidorSmtp {
 public:
  // modo: "starttls" or "implicito"; the messages go to `pasta`.
  ServidorSmtp(const std::string& modo, const std::string& pasta) : pasta_(pasta) {
    const PkiTeste& pki = Pki();
    const std::string python =
        std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const std::vector<std::string> argumentos = {
        python,          PastaFonte() + "/tests/app/smtp_servidor.py",
        "--modo",        modo,
        "--pasta",       pasta,
        "--certificado", pki.servidorCert,
        "--chave",       pki.servidorChave,
        "--usuario",     kUsuarioSmtp,
        "--senha",       kSenhaSmtp};
    int canal[2];
    if (pipe(canal) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, canal[1], 1);
    posix_spawn_file_actions_addclose(&acoes, canal[0]);
    const std::string log = pasta + "/servidor.log";
    posix_spawn_file_actions_addopen(&acoes, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int erro = posix_spawnp(&pid_, argv[0], &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    close(canal[1]);
    if (erro != 0) {
      close(canal[0]);
      throw std::runtime_error("could not start the SMTP test server");
    }
    std::string linha;
    char c = 0;
    pollfd p{canal[0], POLLIN, 0};
    // A guard against a server that never comes up, not a measure of anything.
    while (linha.find('\n') == std::string::npos && poll(&p, 1, 30000) > 0 &&
           read(canal[0], &c, 1) == 1)
      linha += c;
    close(canal[0]);
    if (linha.rfind("porta ", 0) != 0) {
      Parar();
      throw std::runtime_error("SMTP test server did not start: " + linha + LerTexto(log));
    }
    porta_ = std::stoi(linha.substr(6));
  }
  ~ServidorSmtp() { Parar(); }
  ServidorSmtp(const ServidorSmtp&) = delete;
  ServidorSmtp& operator=(const ServidorSmtp&) = delete;

  int Porta() const { return porta_; }

  // Folders of the messages received, in order.
  std::vector<std::string> Mensagens() const {
    std::vector<std::string> lista;
    for (const auto& e : std::filesystem::directory_iterator(pasta_)) {
      const std::string nome = e.path().filename().string();
      if (e.is_directory() && nome.rfind("mensagem", 0) == 0 && nome.find('.') == std::string::npos)
        lista.push_back(e.path().string());
    }
    std::sort(lista.begin(), lista.end());
    return lista;
  }

  // "ok MECHANISM" / "falha MECHANISM" lines, one per AUTH attempt.
  std::string Autenticacoes() const {
    const std::string arquivo = pasta_ + "/autenticacoes.txt";
    return std::filesystem::exists(arquivo) ? LerTexto(arquivo) : std::string();
  }

  static MensagemRecebida Ler(const std::string& pasta) {
    MensagemRecebida m;
    m.bruto = LerTexto(pasta + "/mensagem.eml");
    m.envelope = LerTexto(pasta + "/envelope.txt");
    m.assunto = LerTexto(pasta + "/assunto.txt");
    m.de = LerTexto(pasta + "/de.txt");
    m.para = LerTexto(pasta + "/para.txt");
    m.corpo = LerTexto(pasta + "/corpo.txt");
    const std::string lista = LerTexto(pasta + "/anexos.txt");
    std::size_t inicio = 0;
    for (std::size_t fim; (fim = lista.find('\n', inicio)) != std::string::npos; inicio = fim + 1) {
      m.anexos.push_back(lista.substr(inicio, fim - inicio));
      m.conteudos.push_back(LerTexto(pasta + "/anexos/" + std::to_string(m.anexos.size())));
    }
    return m;
  }

 private:
  void Parar() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
  }

  std::string pasta_;
  pid_t pid_ = 0;
  int porta_ = 0;
};

}  // namespace zvtest
