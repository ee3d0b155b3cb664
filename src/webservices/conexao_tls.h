#pragma once
// One client connection for an HTTPS exchange: TCP to the host or to a proxy that opens a tunnel
// (CONNECT), then TLS over it with the host's name (or IP address) verified. Every wait is
// bounded: until the connection is made (tunnel and handshake included) by the connection
// deadline, then by the deadline of the whole exchange. Failures raise TErroTransporte.
#include <openssl/ssl.h>
#include <signal.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ponteiro_c.h"

namespace zv {

class TConexaoTls {
 public:
  using Relogio = std::chrono::steady_clock;

  // Both deadlines count from now.
  TConexaoTls(long conexaoMs, long totalMs);
  ~TConexaoTls();
  TConexaoTls(const TConexaoTls&) = delete;
  TConexaoTls& operator=(const TConexaoTls&) = delete;

  // TCP to host:port; `proxy` says which failures to report.
  void Abrir(const std::string& host, const std::string& porta, bool proxy);
  // Asks the proxy for a tunnel to `destino` ("host:port"), with Basic credentials when given.
  void Tunel(const std::string& destino, const std::string& usuario, const std::string& senha);
  // The handshake; the server's certificate must verify and name `host`.
  void IniciarTls(SSL_CTX* ctx, const std::string& host);

  void Enviar(std::string_view dados);
  // Up to `max` bytes, 0 at the end of the stream. `aviso` runs every few seconds while nothing
  // comes.
  std::size_t Receber(char* buf, std::size_t max, const std::function<void()>& aviso);
  std::size_t Recebidos() const { return recebidos_; }

 private:
  Relogio::time_point Prazo() const;
  bool Esperar(short evento, Relogio::time_point ate);
  void EnviarSemTls(std::string_view dados);

  // A peer that closes while we write must not end the process: SIGPIPE is held back for this
  // thread while the connection lives, and one it raised is taken before the mask comes back.
  sigset_t mascaraAnterior_;
  bool sigpipePendenteAntes_ = false;
  long conexaoMs_, totalMs_;
  Relogio::time_point prazoConexao_, prazoTotal_;
  int fd_ = -1;
  bool conectado_ = false;
  std::size_t recebidos_ = 0;
  PonteiroC<SSL, SSL_free> ssl_;
};

}  // namespace zv
