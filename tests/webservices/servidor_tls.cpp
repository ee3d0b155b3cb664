/*
 * Runs a loopback HTTPS server for tests that answers each request with a canned HTTP answer. The
 * constructor loads the server's certificate and key, optionally demands client certificates from
 * a given CA, and binds a free loopback port. It then starts a thread running Laco, which accepts
 * connections and serves them one at a time through Atender. Atender performs the handshake and
 * reads one request up to its headers plus Content-Length. It records the headers, body, path and
 * client subject, then writes the answer set for that path or the default one. Setters and getters
 * on the test thread share this state with the server thread under mutex_. parar_ ends the loop,
 * and the destructor joins the thread before freeing the socket and context.
 */
#include "webservices/servidor_tls.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace zvtest {

namespace {
// ctx_ holds the context as void*, and Ctx casts it back.
SSL_CTX* Ctx(void* p) {
  return static_cast<SSL_CTX*>(p);
}
}  // namespace

ServidorTLSTeste::ServidorTLSTeste(const std::string& certificado, const std::string& chave,
                                   const std::string& caClientes) {
  // A client that gave up (time-out tests) must not kill the test binary when answered.
  signal(SIGPIPE, SIG_IGN);
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  ctx_ = ctx;
  if (SSL_CTX_use_certificate_chain_file(ctx, certificado.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, chave.c_str(), SSL_FILETYPE_PEM) != 1)
    throw std::runtime_error("test server: cannot load its certificate");
  // With an empty CA path, no client certificate is requested.
  if (!caClientes.empty()) {
    if (SSL_CTX_load_verify_locations(ctx, caClientes.c_str(), nullptr) != 1)
      throw std::runtime_error("test server: cannot load the client CA");
    // A client without a certificate fails the handshake, and Atender then drops it without
    // recording anything.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
  }
  escuta_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port. getsockname then writes the chosen one back into a.
  a.sin_port = 0;
  socklen_t n = sizeof a;
  if (bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(escuta_, 8) != 0 ||
      getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
    throw std::runtime_error("test server: cannot listen");
  porta_ = ntohs(a.sin_port);
  // This is the default answer until Responder replaces it.
  resposta_ = RespostaHttp(200, "OK", "<ok/>");
  // The thread starts last, after every field it reads has been set.
  thread_ = std::thread([this] { Laco(); });
}

ServidorTLSTeste::~ServidorTLSTeste() {
  // The loop sees parar_ within one 50 ms poll, and a pending answer delay is cut short.
  parar_ = true;
  thread_.join();
  // The socket is closed only after the join, so the loop never polls a closed descriptor.
  close(escuta_);
  SSL_CTX_free(Ctx(ctx_));
}

std::string ServidorTLSTeste::URL(const std::string& caminho) const {
  return "https://127.0.0.1:" + std::to_string(porta_) + caminho;
}

void ServidorTLSTeste::LimitarTLS12() {
  // This affects handshakes accepted after the call.
  SSL_CTX_set_max_proto_version(Ctx(ctx_), TLS1_2_VERSION);
}

// The delay applies to every later answer, including those chosen through ResponderCaminho.
void ServidorTLSTeste::Responder(const std::string& respostaHttp, int atrasoMs) {
  std::lock_guard<std::mutex> trava(mutex_);
  resposta_ = respostaHttp;
  atrasoMs_ = atrasoMs;
}

void ServidorTLSTeste::ResponderCaminho(const std::string& caminho,
                                        const std::string& respostaHttp) {
  std::lock_guard<std::mutex> trava(mutex_);
  // An entry for a path takes precedence over the default answer, and a second call for the same
  // path replaces the first.
  porCaminho_[caminho] = respostaHttp;
}

std::vector<std::string> ServidorTLSTeste::Caminhos() {
  std::lock_guard<std::mutex> trava(mutex_);
  return caminhos_;
}

// Content-Length is the body's byte count, so "nada" gives Content-Length: 4.
std::string ServidorTLSTeste::RespostaHttp(int status, const std::string& texto,
                                           const std::string& corpo) {
  return "HTTP/1.1 " + std::to_string(status) + " " + texto +
         "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
         std::to_string(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo;
}

// The getters return copies under the lock because the server thread writes these fields. They
// show the last request only.
std::string ServidorTLSTeste::Cabecalhos() {
  std::lock_guard<std::mutex> trava(mutex_);
  return cabecalhos_;
}
std::string ServidorTLSTeste::Corpo() {
  std::lock_guard<std::mutex> trava(mutex_);
  return corpo_;
}
std::string ServidorTLSTeste::SujeitoDoCliente() {
  std::lock_guard<std::mutex> trava(mutex_);
  return sujeito_;
}

void ServidorTLSTeste::Laco() {
  while (!parar_) {
    pollfd p{escuta_, POLLIN, 0};
    // The 50 ms timeout lets the loop check parar_ regularly even when no client connects.
    if (poll(&p, 1, 50) <= 0) continue;
    const int s = accept(escuta_, nullptr, nullptr);
    if (s < 0) continue;
    ++conexoes_;
    // Connections are served serially on this thread, so a delayed answer holds up the next
    // client.
    Atender(s);
    close(s);
  }
}

void ServidorTLSTeste::Atender(int socket) {
  SSL* ssl = SSL_new(Ctx(ctx_));
  SSL_set_fd(ssl, socket);
  // The OpenSSL error queue is cleared so the failed handshake does not linger into later calls on
  // this thread.
  if (SSL_accept(ssl) != 1) {
    ERR_clear_error();
    SSL_free(ssl);
    return;
  }
  std::string sujeito;
  // The subject stays empty when the client sent no certificate.
  if (X509* c = SSL_get1_peer_certificate(ssl)) {
    char buf[512];
    X509_NAME_oneline(X509_get_subject_name(c), buf, sizeof buf);
    sujeito = buf;
    X509_free(c);
  }
  std::string dados;
  char buf[4096];
  // fim is the offset of the blank line that ends the headers. esperado is the body length, or 0
  // without Content-Length.
  std::size_t fim = std::string::npos, esperado = 0;
  for (;;) {
    const int n = SSL_read(ssl, buf, sizeof buf);
    if (n <= 0) break;
    dados.append(buf, static_cast<std::size_t>(n));
    // The headers are examined once, on the first read that completes them. 15 is the length of
    // "Content-Length:", which must match exactly, and stoul skips the space after it.
    if (fim == std::string::npos && (fim = dados.find("\r\n\r\n")) != std::string::npos) {
      const std::size_t cl = dados.find("Content-Length:");
      esperado = cl == std::string::npos ? 0 : std::stoul(dados.substr(cl + 15));
    }
    // Reading stops once the headers, the 4-byte blank line and the body have arrived. With fim
    // 100 and Content-Length 20, that is 124 bytes.
    if (fim != std::string::npos && dados.size() >= fim + 4 + esperado) break;
  }
  std::string resposta;
  int atraso;
  {
    std::lock_guard<std::mutex> trava(mutex_);
    std::string caminho;
    if (fim != std::string::npos) {
      // The kept headers end with the last header's CRLF and drop the blank line.
      cabecalhos_ = dados.substr(0, fim + 2);
      corpo_ = dados.substr(fim + 4);
      // The path lies between the request line's first two spaces, so "POST /p HTTP/1.1" gives
      // "/p".
      const std::size_t a = cabecalhos_.find(' ');
      const std::size_t b = cabecalhos_.find(' ', a + 1);
      if (a != std::string::npos && b != std::string::npos)
        caminho = cabecalhos_.substr(a + 1, b - a - 1);
      // A request whose headers never completed records nothing and gets the default answer.
      caminhos_.push_back(caminho);
    }
    sujeito_ = sujeito;
    const auto it = porCaminho_.find(caminho);
    resposta = it == porCaminho_.end() ? resposta_ : it->second;
    atraso = atrasoMs_;
  }
  // The delay is waited out in 20 ms steps, so stopping ends it early.
  const auto ate = std::chrono::steady_clock::now() + std::chrono::milliseconds(atraso);
  while (!parar_ && std::chrono::steady_clock::now() < ate)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The whole answer is written in one call. The close_notify follows, and Laco closes the socket.
  SSL_write(ssl, resposta.data(), static_cast<int>(resposta.size()));
  SSL_shutdown(ssl);
  SSL_free(ssl);
}

}  // namespace zvtest
