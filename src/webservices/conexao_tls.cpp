/*
 * Implements the connection steps in the order a caller uses them: Abrir, Tunel only through a
 * proxy, IniciarTls, then Enviar and Receber. The socket is non-blocking, so every step loops on
 * its system or TLS call and waits in poll through Esperar. Until IniciarTls sets conectado_,
 * Prazo gives the earlier of the two deadlines; after that it gives only the total one. Every
 * failure leaves through FalharTransporte with a category telling resolution, connection, tunnel,
 * timeout, certificate and interruption apart. The constructor and destructor bracket the
 * connection's life with SIGPIPE blocked for the calling thread.
 */
#include "webservices/conexao_tls.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <openssl/err.h>
#include <openssl/x509_vfy.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/base64.h"
#include "webservices/falha_transporte.h"

namespace zv {

namespace {

// While waiting for an answer, a line for the person waiting this often.
constexpr auto kIntervaloAviso = std::chrono::seconds(15);

// The TLS library's reason for the last failure ("tlsv1 alert unknown ca"), or `padrao`.
std::string CausaTls(const std::string& padrao) {
  // Drains the whole error queue, so the last entry's reason wins. A code with no reason text is
  // given as its number.
  std::string causa;
  unsigned long e;
  while ((e = ERR_get_error()) != 0) {
    const char* razao = ERR_reason_error_string(e);
    causa = razao ? razao : std::to_string(ERR_GET_REASON(e));
  }
  return causa.empty() ? padrao : causa;
}

// True for an IPv4 or IPv6 literal; the buffer is large enough for either.
bool EhIP(const std::string& host) {
  unsigned char buf[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

// Milliseconds left, rounded up: a wait never ends just before its deadline.
int MsAte(TConexaoTls::Relogio::time_point prazo) {
  const auto ms =
      std::chrono::ceil<std::chrono::milliseconds>(prazo - TConexaoTls::Relogio::now()).count();
  // Clamped so poll gets a non-negative int. A deadline already past gives 0, so poll returns at
  // once, and 1.2 ms left becomes 2.
  return static_cast<int>(std::clamp<long long>(ms, 0, 1 << 30));
}

}  // namespace

// Both deadlines start at construction, so name resolution and every later step count against
// them.
TConexaoTls::TConexaoTls(long conexaoMs, long totalMs)
    : conexaoMs_(conexaoMs),
      totalMs_(totalMs),
      prazoConexao_(Relogio::now() + std::chrono::milliseconds(conexaoMs)),
      prazoTotal_(Relogio::now() + std::chrono::milliseconds(totalMs)) {
  sigset_t pendentes, sigpipe;
  sigemptyset(&sigpipe);
  sigaddset(&sigpipe, SIGPIPE);
  sigpending(&pendentes);
  // Records whether a SIGPIPE was already pending, so the destructor takes only one raised while
  // this connection lived.
  sigpipePendenteAntes_ = sigismember(&pendentes, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &sigpipe, &mascaraAnterior_);
}

TConexaoTls::~TConexaoTls() {
  // The TLS object is freed before the descriptor it uses is closed.
  ssl_.reset();
  if (fd_ >= 0) ::close(fd_);
  sigset_t pendentes, sigpipe;
  sigemptyset(&sigpipe);
  sigaddset(&sigpipe, SIGPIPE);
  sigpending(&pendentes);
  if (!sigpipePendenteAntes_ && sigismember(&pendentes, SIGPIPE) == 1) {
    const timespec agora{0, 0};
    // A zero timeout takes the pending signal without waiting, so it is not delivered once the old
    // mask returns.
    sigtimedwait(&sigpipe, nullptr, &agora);
  }
  pthread_sigmask(SIG_SETMASK, &mascaraAnterior_, nullptr);
}

TConexaoTls::Relogio::time_point TConexaoTls::Prazo() const {
  return conectado_ ? prazoTotal_ : std::min(prazoConexao_, prazoTotal_);
}

bool TConexaoTls::Esperar(short evento, Relogio::time_point ate) {
  for (;;) {
    pollfd p{fd_, evento, 0};
    // After EINTR the loop recomputes the time left, so interruptions never stretch the deadline.
    const int n = ::poll(&p, 1, MsAte(ate));
    if (n > 0) return true;
    if (n == 0) return false;
    // Any other poll error counts as ready, so the next read or write reports it.
    if (errno != EINTR) return true;  // the next read or write reports it
  }
}

void TConexaoTls::Abrir(const std::string& host, const std::string& porta, bool proxy) {
  addrinfo dicas{};
  dicas.ai_family = AF_UNSPEC;
  dicas.ai_socktype = SOCK_STREAM;
  addrinfo* lista = nullptr;
  const int r = getaddrinfo(host.c_str(), porta.c_str(), &dicas, &lista);
  if (r != 0)
    FalharTransporte(proxy ? TFalhaTransporte::ResolverProxy : TFalhaTransporte::Resolver,
                     "Could not resolve " + std::string(proxy ? "proxy" : "host") + ": " + host +
                         " (" + gai_strerror(r) + ")");
  // Frees the address list on every exit, including the exceptions raised below.
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> guarda(lista, freeaddrinfo);
  std::string causa = "no address";
  // Each address is tried in turn, and causa keeps the last failure for the final message.
  for (const addrinfo* a = lista; a; a = a->ai_next) {
    const int fd =
        ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      causa = std::strerror(errno);
      continue;
    }
    // Stored before waiting, because Esperar polls fd_, and the destructor closes it if the wait
    // raises.
    fd_ = fd;
    // A non-blocking connect usually reports EINPROGRESS. Writability then means it finished, and
    // SO_ERROR says whether it succeeded.
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0 || errno == EINPROGRESS) {
      if (!Esperar(POLLOUT, Prazo()))
        FalharTransporte(TFalhaTransporte::Tempo, "Connection timed out after " +
                                                      std::to_string(conexaoMs_) + " milliseconds");
      int erro = 0;
      socklen_t tamanho = sizeof erro;
      if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &tamanho) == 0 && erro == 0) return;
      // When getsockopt itself fails, erro stays 0 and errno gives the cause.
      causa = std::strerror(erro ? erro : errno);
    } else {
      causa = std::strerror(errno);
    }
    ::close(fd);
    fd_ = -1;
  }
  FalharTransporte(proxy ? TFalhaTransporte::ConectarProxy : TFalhaTransporte::Conectar,
                   "Failed to connect to " + host + " port " + porta + ": " + causa);
}

void TConexaoTls::EnviarSemTls(std::string_view dados) {
  while (!dados.empty()) {
    // MSG_NOSIGNAL keeps this plain send from raising SIGPIPE. A partial send loops over the rest.
    const ssize_t n = ::send(fd_, dados.data(), dados.size(), MSG_NOSIGNAL);
    if (n > 0) {
      dados.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      if (!Esperar(POLLOUT, Prazo()))
        FalharTransporte(TFalhaTransporte::Tempo,
                         "Connection timed out while talking to the proxy");
      continue;
    }
    FalharTransporte(TFalhaTransporte::Tunel,
                     std::string("Proxy CONNECT aborted: ") + std::strerror(errno));
  }
}

void TConexaoTls::Tunel(const std::string& destino, const std::string& usuario,
                        const std::string& senha) {
  std::string pedido = "CONNECT " + destino + " HTTP/1.1\r\nHost: " + destino + "\r\n";
  if (!usuario.empty() || !senha.empty())
    pedido += "Proxy-Authorization: Basic " + CodificarBase64(usuario + ":" + senha) + "\r\n";
  pedido += "Proxy-Connection: Keep-Alive\r\n\r\n";
  EnviarSemTls(pedido);
  // The proxy's answer, byte by byte: nothing after its head may be taken from the tunnel
  // before TLS starts.
  std::string cabeca;
  // Reads until the blank line that ends the head, refusing a head over 64 KiB.
  while (cabeca.size() < 4 || cabeca.compare(cabeca.size() - 4, 4, "\r\n\r\n") != 0) {
    if (cabeca.size() > 64 * 1024)
      FalharTransporte(TFalhaTransporte::Tunel, "CONNECT answer too large");
    if (!Esperar(POLLIN, Prazo()))
      FalharTransporte(TFalhaTransporte::Tempo, "Connection timed out while waiting for the proxy");
    char c;
    const ssize_t n = ::recv(fd_, &c, 1, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) FalharTransporte(TFalhaTransporte::Tunel, "Proxy CONNECT aborted");
    cabeca += c;
  }
  const std::string linha = cabeca.substr(0, cabeca.find("\r\n"));
  const std::size_t a = linha.find(' ');
  const std::string codigo = a == std::string::npos ? "" : linha.substr(a + 1, 3);
  // "HTTP/1.1 200 Connection established" gives code 200 and passes. "HTTP/1.1 407 ..." fails with
  // 407, and a status line without a space fails with "?".
  if (linha.rfind("HTTP/", 0) != 0 || codigo.size() != 3 || codigo[0] != '2')
    FalharTransporte(TFalhaTransporte::Tunel,
                     "CONNECT tunnel failed, response " + (codigo.empty() ? "?" : codigo));
}

void TConexaoTls::IniciarTls(SSL_CTX* ctx, const std::string& host) {
  // Cleared so that CausaTls reports only errors raised by this handshake.
  ERR_clear_error();
  ssl_.reset(SSL_new(ctx));
  if (!ssl_ || SSL_set_fd(ssl_.get(), fd_) != 1)
    FalharTransporte(TFalhaTransporte::Interrompida, CausaTls("SSL_new failed"));
  // An IP literal is verified as an address and sent without SNI. A name is both sent as SNI and
  // required in the certificate.
  if (EhIP(host)) {
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_.get()), host.c_str());
  } else {
    SSL_set_tlsext_host_name(ssl_.get(), host.c_str());
    SSL_set1_host(ssl_.get(), host.c_str());
  }
  for (;;) {
    ERR_clear_error();
    const int r = SSL_connect(ssl_.get());
    if (r == 1) break;
    const int e = SSL_get_error(ssl_.get(), r);
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
      if (!Esperar(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, Prazo()))
        FalharTransporte(TFalhaTransporte::Tempo, "SSL connection timeout");
      continue;
    }
    // The certificate result is checked first, so a failed verification is reported as the server
    // being refused, with the library's text.
    const long verificacao = SSL_get_verify_result(ssl_.get());
    if (verificacao != X509_V_OK)
      FalharTransporte(
          TFalhaTransporte::ServidorRecusado,
          std::string("SSL certificate problem: ") + X509_verify_cert_error_string(verificacao));
    FalharTransporte(TFalhaTransporte::Interrompida,
                     CausaTls(e == SSL_ERROR_SYSCALL ? "connection closed during the TLS handshake"
                                                     : "TLS handshake failed"));
  }
  // From here on, Prazo ignores the connection deadline.
  conectado_ = true;
}

void TConexaoTls::Enviar(std::string_view dados) {
  while (!dados.empty()) {
    ERR_clear_error();
    // Writes are capped at 1 MiB so the length fits the int that SSL_write takes.
    const int n = SSL_write(ssl_.get(), dados.data(),
                            static_cast<int>(std::min<std::size_t>(dados.size(), 1 << 20)));
    if (n > 0) {
      dados.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    const int e = SSL_get_error(ssl_.get(), n);
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
      if (!Esperar(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, prazoTotal_))
        FalharTransporte(TFalhaTransporte::Tempo, "Operation timed out after " +
                                                      std::to_string(totalMs_) +
                                                      " milliseconds while sending");
      continue;
    }
    FalharTransporte(TFalhaTransporte::Interrompida,
                     CausaTls("Failure when sending data to the peer"));
  }
}

// Waits in slices of at most 15 s. A slice that ends before the total deadline calls aviso and
// tries again. With a 60 s total and nothing arriving, aviso runs at about 15, 30 and 45 s, and
// the call fails at 60 s.
std::size_t TConexaoTls::Receber(char* buf, std::size_t max, const std::function<void()>& aviso) {
  for (;;) {
    ERR_clear_error();
    const int n = SSL_read(ssl_.get(), buf, static_cast<int>(std::min<std::size_t>(max, 1 << 20)));
    if (n > 0) {
      // The running count appears in the timeout message and is returned by Recebidos.
      recebidos_ += static_cast<std::size_t>(n);
      return static_cast<std::size_t>(n);
    }
    const int e = SSL_get_error(ssl_.get(), n);
    // A clean TLS close gives the end of the stream.
    if (e == SSL_ERROR_ZERO_RETURN) return 0;
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
      const auto ate = std::min(prazoTotal_, Relogio::now() + kIntervaloAviso);
      if (!Esperar(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, ate)) {
        if (Relogio::now() >= prazoTotal_)
          FalharTransporte(TFalhaTransporte::Tempo,
                           "Operation timed out after " + std::to_string(totalMs_) +
                               " milliseconds with " + std::to_string(recebidos_) +
                               " bytes received");
        if (aviso) aviso();
      }
      continue;
    }
    // A server that closes without TLS's closing notice: the end of the stream; the answer's
    // framing tells whether anything is missing.
    if (e == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) return 0;
    const std::string causa = CausaTls("Failure when receiving data from the peer");
    // A library error naming an unexpected end of file is treated like the silent close above.
    if (causa.find("unexpected eof") != std::string::npos) return 0;
    FalharTransporte(TFalhaTransporte::Interrompida, causa);
  }
}

}  // namespace zv
