// Clients that misbehave at the HTTP level: a body declared beyond the limit, no declared length,
// headers or bodies sent slowly or not at all. None of them may hold the simulator up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "security/certificado.h"
#include "support/pki.h"
#include "support/simulador_sefaz.h"
#include "support/test_support.h"

namespace {

using zvtest::PastaTemporaria;
using zvtest::SimuladorSefaz;
using Relogio = std::chrono::steady_clock;

const std::string kStatus = "/ws/CTeStatusServicoV4/CTeStatusServicoV4.asmx";

// The TLS client side of every connection: the test carrier's certificate, loaded once.
SSL_CTX* ContextoCliente() {
  static const auto cert = [] {
    const auto& pki = zvtest::Pki();
    return zv::TCertificado::DePkcs12(zvtest::LerTexto(pki.Pfx("empresa")), pki.senha, "e");
  }();
  static SSL_CTX* const ctx = [] {
    SSL_CTX* c = SSL_CTX_new(TLS_client_method());
    SSL_CTX_use_certificate(c, cert->Certificado());
    SSL_CTX_use_PrivateKey(c, cert->ChavePrivada());
    return c;
  }();
  return ctx;
}

// One TLS connection with the test carrier's certificate, written and read by hand.
class ConexaoCrua {
 public:
  explicit ConexaoCrua(int porta) {
    signal(SIGPIPE, SIG_IGN);
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_port = htons(static_cast<uint16_t>(porta));
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    conectada_ = connect(fd_, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) == 0;
    ssl_ = SSL_new(ContextoCliente());
    SSL_set_fd(ssl_, fd_);
    conectada_ = conectada_ && SSL_connect(ssl_) == 1;
  }
  ~ConexaoCrua() {
    SSL_free(ssl_);
    close(fd_);
  }
  ConexaoCrua(const ConexaoCrua&) = delete;
  ConexaoCrua& operator=(const ConexaoCrua&) = delete;

  bool Conectada() const { return conectada_; }
  bool Escrever(const std::string& texto) {
    return SSL_write(ssl_, texto.data(), static_cast<int>(texto.size())) ==
           static_cast<int>(texto.size());
  }
  // True when the server has ended the connection (end of stream or reset) by then; what it
  // sent before goes to `lido`.
  bool EncerradaAte(Relogio::time_point limite, std::string* lido = nullptr) {
    while (Relogio::now() < limite) {
      if (SSL_pending(ssl_) == 0) {
        pollfd p{fd_, POLLIN, 0};
        const auto resta =
            std::chrono::duration_cast<std::chrono::milliseconds>(limite - Relogio::now());
        if (poll(&p, 1, static_cast<int>(std::max<long>(1, resta.count()))) <= 0) continue;
      }
      // Readable may mean a session ticket and no data: the read must not block for the data.
      char buf[4096];
      const int modo = fcntl(fd_, F_GETFL);
      fcntl(fd_, F_SETFL, modo | O_NONBLOCK);
      const int n = SSL_read(ssl_, buf, sizeof buf);
      const int erro = n <= 0 ? SSL_get_error(ssl_, n) : SSL_ERROR_NONE;
      fcntl(fd_, F_SETFL, modo);
      if (n <= 0) {
        ERR_clear_error();
        if (erro == SSL_ERROR_WANT_READ || erro == SSL_ERROR_WANT_WRITE) continue;
        return true;
      }
      if (lido) lido->append(buf, static_cast<std::size_t>(n));
    }
    return false;
  }
  bool Encerrada() { return EncerradaAte(Relogio::now() + std::chrono::milliseconds(1)); }

 private:
  SSL* ssl_ = nullptr;
  int fd_ = -1;
  bool conectada_ = false;
};

std::string Cabecalhos(const std::string& extra) {
  return "POST " + kStatus + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
         "Content-Type: application/soap+xml; charset=utf-8\r\n" + extra + "\r\n";
}

TEST(SimuladorClientesHostis, CorpoAcimaDoLimiteOuSemTamanhoEhRecusadoSemSerLido) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  struct Caso {
    std::string cabecalho;
    std::string status;
  } casos[] = {
      {"Content-Length: 4611686018427387904\r\n", "HTTP/1.1 413"},
      {"Content-Length: 2097153\r\n", "HTTP/1.1 413"},
      {"Transfer-Encoding: chunked\r\n", "HTTP/1.1 411"},
  };
  for (const Caso& c : casos) {
    ConexaoCrua conexao(sefaz.Porta());
    ASSERT_TRUE(conexao.Conectada());
    ASSERT_TRUE(conexao.Escrever(Cabecalhos(c.cabecalho) + "<primeiros bytes do corpo>"));
    std::string resposta;
    // A guard against a hang, not a measure: the answer comes at once.
    EXPECT_TRUE(conexao.EncerradaAte(Relogio::now() + std::chrono::seconds(30), &resposta))
        << c.cabecalho << "the server closes instead of draining the body";
    EXPECT_EQ(resposta.substr(0, 12), c.status) << resposta;
    EXPECT_NE(resposta.find("Connection: close"), std::string::npos) << resposta;
  }
}

TEST(SimuladorClientesHostis, ClientesParadosNaoAtrasamOsOutros) {
  PastaTemporaria dados;
  // Deadlines far beyond the test: only a server that does not wait for them passes.
  SimuladorSefaz sefaz(dados.Caminho(), {}, {"--prazo-leitura", "120"});
  // 200 clients that connected and stalled, some before their request line, some inside their
  // headers: each one waits on its own, and none holds up a status query.
  constexpr int kParados = 200;
  std::vector<std::unique_ptr<ConexaoCrua>> parados;
  for (int i = 0; i < kParados; ++i) {
    parados.push_back(std::make_unique<ConexaoCrua>(sefaz.Porta()));
    ASSERT_TRUE(parados.back()->Conectada());
    if (i % 2 == 0) {
      ASSERT_TRUE(parados.back()->Escrever("POST " + kStatus + " HTTP/1.1\r\nHo"));
    }
  }
  const std::string pedido =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope "
      "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><cteDadosMsg "
      "xmlns=\"http://www.portalfiscal.inf.br/cte/wsdl/CTeStatusServicoV4\"><consStatServCTe "
      "xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
      "<xServ>STATUS</xServ></consStatServCTe></cteDadosMsg></soap12:Body></soap12:Envelope>";
  ConexaoCrua cliente(sefaz.Porta());
  ASSERT_TRUE(cliente.Conectada());
  ASSERT_TRUE(cliente.Escrever(
      Cabecalhos("Content-Length: " + std::to_string(pedido.size()) + "\r\nConnection: close\r\n") +
      pedido));
  std::string resposta;
  EXPECT_TRUE(cliente.EncerradaAte(Relogio::now() + std::chrono::seconds(30), &resposta));
  EXPECT_EQ(resposta.substr(0, 12), "HTTP/1.1 200") << resposta;
  EXPECT_NE(resposta.find("<cStat>107</cStat>"), std::string::npos) << resposta;
  // Answered while every stalled client was still waiting for its deadline.
  int abertos = 0;
  for (auto& p : parados) abertos += p->Encerrada() ? 0 : 1;
  EXPECT_EQ(abertos, kParados);
}

TEST(SimuladorClientesHostis, CabecalhosECorposLentosExpiram) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho(), {}, {"--prazo-leitura", "1"});
  ConexaoCrua semCabecalhos(sefaz.Porta()), corpoParado(sefaz.Porta()), gotejando(sefaz.Porta());
  ASSERT_TRUE(semCabecalhos.Conectada() && corpoParado.Conectada() && gotejando.Conectada());
  ASSERT_TRUE(semCabecalhos.Escrever("POST " + kStatus + " HTTP/1.1\r\n"));
  ASSERT_TRUE(corpoParado.Escrever(Cabecalhos("Content-Length: 100\r\n") + "<soap12:Env"));
  // A byte at a time, each well within the library's own per-read time-out: only a deadline on
  // the whole request ends it.
  const std::string devagar = Cabecalhos("Content-Length: 100\r\n");
  const auto limite = Relogio::now() + std::chrono::seconds(20);
  bool gotejandoEncerrada = false;
  for (std::size_t i = 0; i < devagar.size() && Relogio::now() < limite; ++i) {
    if (!gotejando.Escrever(devagar.substr(i, 1)) || gotejando.Encerrada()) {
      gotejandoEncerrada = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_TRUE(gotejandoEncerrada || gotejando.EncerradaAte(limite));
  EXPECT_TRUE(semCabecalhos.EncerradaAte(limite));
  EXPECT_TRUE(corpoParado.EncerradaAte(limite));
}

}  // namespace
