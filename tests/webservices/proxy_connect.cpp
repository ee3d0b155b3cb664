/*
 * Implements ProxyTeste. The constructor ignores SIGPIPE, listens on loopback on a port the kernel
 * picks, and starts a thread that runs Laco. Laco polls with a 50 ms timeout so it keeps seeing
 * parar_, accepts one client at a time and hands it to Tunel. Tunel reads the request head, stores
 * it under mutex_ for Pedido, connects to the CONNECT target and relays bytes both ways until a
 * side closes or parar_ is set. The destructor sets parar_ and joins before closing the listening
 * socket.
 */
#include "webservices/proxy_connect.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace zvtest {

namespace {

// The zeroed address leaves the port at 0, so the kernel picks a free one; getsockname reads it
// back into porta.
int Escutar(int& porta) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 8) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) != 0)
    throw std::runtime_error("test proxy: cannot listen");
  porta = ntohs(a.sin_port);
  return s;
}

// host must be a numeric IPv4 address, since inet_pton does no name lookup; on a failed connect -1
// is returned, and Tunel answers 502.
int Conectar(const std::string& host, int porta) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(porta));
  inet_pton(AF_INET, host.c_str(), &a.sin_addr);
  if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(s);
    return -1;
  }
  return s;
}

// send may write fewer bytes than asked, so the loop advances until all are sent; MSG_NOSIGNAL
// turns a closed peer into an error return, and zero or negative gives false.
bool EnviarTudo(int s, const char* dados, std::size_t n) {
  while (n > 0) {
    const ssize_t k = send(s, dados, n, MSG_NOSIGNAL);
    if (k <= 0) return false;
    dados += k;
    n -= static_cast<std::size_t>(k);
  }
  return true;
}

}  // namespace

ProxyTeste::ProxyTeste() {
  // With SIGPIPE ignored, a write to a socket the peer has closed fails with an error instead of
  // ending the whole test process.
  signal(SIGPIPE, SIG_IGN);
  escuta_ = Escutar(porta_);
  thread_ = std::thread([this] { Laco(); });
}

// parar_ is set first so both polling loops exit within one 50 ms timeout; the socket is closed
// only after join, while no thread still polls it.
ProxyTeste::~ProxyTeste() {
  parar_ = true;
  thread_.join();
  close(escuta_);
}

// Tunel writes pedido_ on the proxy thread, so the copy is taken under the same mutex.
std::string ProxyTeste::Pedido() {
  std::lock_guard<std::mutex> trava(mutex_);
  return pedido_;
}

void ProxyTeste::Laco() {
  while (!parar_) {
    pollfd p{escuta_, POLLIN, 0};
    // A timeout or error simply loops, so parar_ is checked again at least every 50 ms.
    if (poll(&p, 1, 50) <= 0) continue;
    const int c = accept(escuta_, nullptr, nullptr);
    if (c < 0) continue;
    // Tunel runs on this thread, so a second client waits in the listen backlog until the current
    // tunnel ends.
    Tunel(c);
    close(c);
  }
}

void ProxyTeste::Tunel(int cliente) {
  std::string cabeca;
  char buf[8192];
  // Reads until the blank line ending the head; if the client closes first, nothing is recorded
  // and tuneis_ is not counted.
  while (cabeca.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = recv(cliente, buf, sizeof buf, 0);
    if (n <= 0) return;
    cabeca.append(buf, static_cast<std::size_t>(n));
  }
  ++tuneis_;
  {
    std::lock_guard<std::mutex> trava(mutex_);
    // The +2 keeps the CRLF ending the last header but not the blank line, e.g. "CONNECT h:1
    // HTTP/1.1\r\nA: b\r\n".
    pedido_ = cabeca.substr(0, cabeca.find("\r\n\r\n") + 2);
  }
  // "CONNECT 127.0.0.1:PORT HTTP/1.1"
  const std::size_t a = cabeca.find(' ');
  const std::size_t b = cabeca.find(' ', a + 1);
  const std::string destino = cabeca.substr(a + 1, b - a - 1);
  const std::size_t dois = destino.rfind(':');
  // rfind with position 0 tests only for the "CONNECT " prefix; any other method, or a target
  // without a colon, gets -1 and a 502.
  const int servidor = cabeca.rfind("CONNECT ", 0) == 0 && dois != std::string::npos
                           ? Conectar(destino.substr(0, dois), std::stoi(destino.substr(dois + 1)))
                           : -1;
  if (servidor < 0) {
    const std::string falha = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
    EnviarTudo(cliente, falha.data(), falha.size());
    return;
  }
  const std::string ok = "HTTP/1.1 200 Connection established\r\n\r\n";
  EnviarTudo(cliente, ok.data(), ok.size());
  pollfd p[2] = {{cliente, POLLIN, 0}, {servidor, POLLIN, 0}};
  while (!parar_) {
    if (poll(p, 2, 50) <= 0) continue;
    bool fim = false;
    for (int i = 0; i < 2 && !fim; ++i) {
      // POLLHUP and POLLERR also lead to recv, so a closed side returns n <= 0 and ends the tunnel
      // instead of polling forever.
      if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = recv(p[i].fd, buf, sizeof buf, 0);
      // fim stops the inner loop and then the outer one; servidor is closed here, and the client
      // socket is closed by Laco.
      fim = n <= 0 || !EnviarTudo(p[1 - i].fd, buf, static_cast<std::size_t>(n));
    }
    if (fim) break;
  }
  close(servidor);
}

}  // namespace zvtest
