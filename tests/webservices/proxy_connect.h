#pragma once
// A small HTTP proxy on loopback for the transport tests: it answers CONNECT, keeps the request
// head (Proxy-Authorization included) and tunnels the bytes both ways. One tunnel at a time.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace zvtest {

class ProxyTeste {
 public:
  ProxyTeste();
  ~ProxyTeste();
  ProxyTeste(const ProxyTeste&) = delete;
  ProxyTeste& operator=(const ProxyTeste&) = delete;

  int Porta() const { return porta_; }
  // The head of the last CONNECT request (request line and headers).
  std::string Pedido();
  int Tuneis() const { return tuneis_; }  // CONNECT requests received

 private:
  void Laco();
  void Tunel(int cliente);

  int escuta_ = -1;
  int porta_ = 0;
  std::atomic<bool> parar_{false};
  std::atomic<int> tuneis_{0};
  std::mutex mutex_;
  std::string pedido_;
  std::thread thread_;
};

}  // namespace zvtest
