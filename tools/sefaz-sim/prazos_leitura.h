#pragma once
// Time limits on what a client sends. The HTTP library times out each read on its own, so a
// client that sends its request a byte at a time keeps a worker forever; here every connection
// gets a deadline for its handshake and headers and a new one for its body, and a connection
// past its deadline is shut down, freeing the worker for the others.
#include <openssl/ssl.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace zv::sim {

class PrazosDeLeitura {
 public:
  explicit PrazosDeLeitura(std::chrono::milliseconds prazo);
  ~PrazosDeLeitura();
  PrazosDeLeitura(const PrazosDeLeitura&) = delete;
  PrazosDeLeitura& operator=(const PrazosDeLeitura&) = delete;

  // Watches every connection of this context from the start of its handshake to its end.
  void Instalar(SSL_CTX& ctx);
  // The client has sent what it owed so far (the headers, or the response went out): a new
  // deadline for the next part.
  void Renovar(const SSL* ssl);
  // The whole request is in: the server works, the client owes nothing.
  void Suspender(const SSL* ssl);
  // The connection ends once the answer being prepared has gone out (what the client still
  // sends is never read).
  void EncerrarAposResposta(const SSL* ssl);
  // An answer went out: the connection ends when so marked, else the next request on it gets a
  // new deadline.
  void RespostaEnviada(const SSL* ssl);

  // Called when a connection's SSL object is freed: its record goes.
  static void Esquecer(void* conexao);

 private:
  struct Conexao;
  static void AoMudarEstado(const SSL* ssl, int onde, int valor);
  Conexao* DaConexao(const SSL* ssl) const;
  void Vigiar();

  const std::chrono::milliseconds prazo_;
  std::mutex mutex_;
  std::condition_variable parar_;
  bool parando_ = false;
  std::set<Conexao*> conexoes_;
  std::thread vigia_;
};

}  // namespace zv::sim
