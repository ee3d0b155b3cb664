#pragma once
// A small HTTPS server on loopback for the transport tests: real TLS (OpenSSL), optional client
// certificate required from a given CA, one connection at a time, a canned raw HTTP answer sent
// after an optional delay, and the raw request kept for inspection.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zvtest {

class ServidorTLSTeste {
 public:
  // `caClientes` empty: no client certificate asked for.
  ServidorTLSTeste(const std::string& certificado, const std::string& chave,
                   const std::string& caClientes);
  ~ServidorTLSTeste();
  ServidorTLSTeste(const ServidorTLSTeste&) = delete;
  ServidorTLSTeste& operator=(const ServidorTLSTeste&) = delete;

  int Porta() const { return porta_; }
  // Speak TLS 1.2 at most from now on.
  void LimitarTLS12();
  std::string URL(const std::string& caminho) const;

  // The raw HTTP answer (status line, headers, body) of the next requests, sent after a delay.
  void Responder(const std::string& respostaHttp, int atrasoMs = 0);
  // The answer of requests to one path (taking precedence over the general one).
  void ResponderCaminho(const std::string& caminho, const std::string& respostaHttp);
  static std::string RespostaHttp(int status, const std::string& texto, const std::string& corpo);

  // What the last complete request carried.
  std::string Cabecalhos();             // request line and headers
  std::vector<std::string> Caminhos();  // paths of every request, in order
  std::string Corpo();
  std::string SujeitoDoCliente();  // subject of the client certificate, "" when none
  int Conexoes() const { return conexoes_; }

 private:
  void Laco();
  void Atender(int socket);

  void* ctx_ = nullptr;
  int escuta_ = -1;
  int porta_ = 0;
  std::atomic<bool> parar_{false};
  std::atomic<int> conexoes_{0};
  std::mutex mutex_;
  std::string resposta_;
  std::map<std::string, std::string> porCaminho_;
  int atrasoMs_ = 0;
  std::string cabecalhos_, corpo_, sujeito_;
  std::vector<std::string> caminhos_;
  std::thread thread_;
};

}  // namespace zvtest
