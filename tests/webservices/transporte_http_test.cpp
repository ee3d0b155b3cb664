#include "webservices/transporte_http.h"

#include <gtest/gtest.h>

#include "platform/base64.h"
#include "platform/erro.h"
#include "security/certificado.h"
#include "support/pki.h"
#include "webservices/mensagem_erro.h"
#include "webservices/proxy_connect.h"
#include "webservices/servidor_tls.h"

namespace {

using zvtest::Pki;
using zvtest::ServidorTLSTeste;

zv::CertificadoPtr Certificado(const std::string& nome) {
  return zv::TCertificado::DePkcs12(zvtest::LerTexto(Pki().Pfx(nome)), Pki().senha, nome);
}

std::string MensagemDoErro(zv::THTTPReqResp& t, const std::string& corpo) {
  return zvtest::MensagemDoErro([&] { t.Execute(corpo); });
}

class TransporteHTTP : public ::testing::Test {
 protected:
  TransporteHTTP() : servidor(Pki().servidorCert, Pki().servidorChave, Pki().caBundle) {
    transporte.URL = servidor.URL("/ws/Servico.asmx");
    transporte.SoapAction = "http://www.portalfiscal.inf.br/cte/wsdl/X/acao";
    transporte.DefinirCertificadoCliente(Certificado("empresa"));
    transporte.DefinirArquivoCA(Pki().caBundle);
  }
  ServidorTLSTeste servidor;
  zv::THTTPReqResp transporte;
};

TEST_F(TransporteHTTP, PostaComCertificadoDoClienteERecebeACorpoDaResposta) {
  servidor.Responder(ServidorTLSTeste::RespostaHttp(200, "OK", "<resposta>ok</resposta>"));
  transporte.OnBeforePost = [](zv::THTTPReqResp& t) {
    t.DefinirCabecalho("content-type", "application/soap+xml; charset=utf-8");
  };
  const std::string corpo = std::string("<?xml version=\"1.0\"?><a>\xC3\xA7</a>") + "\r\n";
  EXPECT_EQ(transporte.Execute(corpo), "<resposta>ok</resposta>");

  EXPECT_EQ(servidor.Corpo(), corpo) << "the body goes byte for byte";
  const std::string cab = servidor.Cabecalhos();
  EXPECT_EQ(cab.find("POST /ws/Servico.asmx HTTP/1.1\r\n"), 0u) << cab;
  EXPECT_NE(cab.find("\r\ncontent-type: application/soap+xml; charset=utf-8\r\n"),
            std::string::npos)
      << cab;
  EXPECT_EQ(cab.find("text/xml"), std::string::npos) << "the hook replaces the content type";
  EXPECT_NE(cab.find("\r\nSOAPAction: \"http://www.portalfiscal.inf.br/cte/wsdl/X/acao\"\r\n"),
            std::string::npos)
      << cab;
  EXPECT_EQ(cab.find("Expect:"), std::string::npos) << cab;
  EXPECT_NE(servidor.SujeitoDoCliente().find("EMPRESA TESTE LTDA:11222333000181"),
            std::string::npos);
}

TEST_F(TransporteHTTP, RespostaHttp500EhLidaComoQualquerResposta) {
  servidor.Responder(ServidorTLSTeste::RespostaHttp(500, "Internal Server Error", "<Fault/>"));
  EXPECT_EQ(transporte.Execute("x"), "<Fault/>");
}

TEST_F(TransporteHTTP, OutroStatusHttpLevantaErroComTextoCodigoEEndereco) {
  servidor.Responder(ServidorTLSTeste::RespostaHttp(404, "Not Found", "nada"));
  EXPECT_EQ(MensagemDoErro(transporte, "x"),
            "Erro HTTP 404 (Not Found) - " + servidor.URL("/ws/Servico.asmx"));
}

TEST_F(TransporteHTTP, ServidorNaoConfiavelEhRecusadoSemEnviarNada) {
  transporte.DefinirArquivoCA("");
  const std::string msg = MensagemDoErro(transporte, "segredo");
  EXPECT_EQ(msg.find("Certificado do servidor " + servidor.URL("/ws/Servico.asmx") +
                     " não é confiável; a conexão foi recusada ("),
            0u)
      << msg;
  EXPECT_EQ(servidor.Corpo(), "");
}

TEST_F(TransporteHTTP, ServidorExigeCertificadoDeCliente) {
  // A certificate from another root is refused by the server during the handshake (TLS 1.2,
  // as several authorities still speak, reports it before any request is sent).
  servidor.LimitarTLS12();
  transporte.DefinirCertificadoCliente(Certificado("desconhecido"));
  const std::string msg = MensagemDoErro(transporte, "x");
  EXPECT_EQ(msg.find("O servidor " + servidor.URL("/ws/Servico.asmx") +
                     " recusou o certificado digital do cliente ("),
            0u)
      << msg;
  EXPECT_EQ(servidor.Corpo(), "");
}

TEST_F(TransporteHTTP, ArquivoCAInexistenteTemMensagemPropria) {
  transporte.DefinirArquivoCA("/nao/existe/ca.pem");
  EXPECT_EQ(MensagemDoErro(transporte, "x")
                .find("Não foi possível ler o arquivo de autoridades certificadoras "
                      "\"/nao/existe/ca.pem\""),
            0u);
}

TEST_F(TransporteHTTP, AutoridadeQueNaoRespondeTerminaNoTempoLimite) {
  servidor.Responder(ServidorTLSTeste::RespostaHttp(200, "OK", "tarde"), 3000);
  transporte.DefinirTempos(2000, 400);
  const std::string msg = MensagemDoErro(transporte, "x");
  EXPECT_EQ(
      msg.find("Tempo de espera esgotado na comunicação com " + servidor.URL("/ws/Servico.asmx")),
      0u)
      << msg;
}

TEST_F(TransporteHTTP, RespostaEmPartesOuAteOFimDaConexao) {
  servidor.Responder(
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: "
      "chunked\r\n\r\n5\r\n<ret>\r\n6\r\n</ret>\r\n0\r\n\r\n");
  EXPECT_EQ(transporte.Execute("x"), "<ret></ret>");
  servidor.Responder("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n<ret>sem tamanho</ret>");
  EXPECT_EQ(transporte.Execute("x"), "<ret>sem tamanho</ret>");
  servidor.Responder("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n<ret>cortada");
  const std::string msg = MensagemDoErro(transporte, "x");
  EXPECT_EQ(msg.find("A conexão com " + servidor.URL("/ws/Servico.asmx") + " foi interrompida ("),
            0u)
      << msg;
}

// The proxy written as an address with its credentials (percent-encoded): the tunnel carries
// them decoded, and no message shows them.
TEST_F(TransporteHTTP, ProxyComCredenciaisNoEndereco) {
  servidor.Responder(ServidorTLSTeste::RespostaHttp(200, "OK", "<ok/>"));
  zvtest::ProxyTeste proxy;
  transporte.DefinirProxy("http://us%40er:p%3As@127.0.0.1", std::to_string(proxy.Porta()), "", "");
  EXPECT_EQ(transporte.Execute("x"), "<ok/>");
  const std::string pedido = proxy.Pedido();
  EXPECT_EQ(
      pedido.rfind("CONNECT 127.0.0.1:" + std::to_string(servidor.Porta()) + " HTTP/1.1\r\n", 0),
      0u)
      << pedido;
  EXPECT_NE(pedido.find("Proxy-Authorization: Basic " + zv::CodificarBase64("us@er:p:s")),
            std::string::npos)
      << pedido;
  // The settings' user and password win over the address's.
  transporte.DefinirProxy("http://a:b@127.0.0.1", std::to_string(proxy.Porta()), "u", "s");
  EXPECT_EQ(transporte.Execute("x"), "<ok/>");
  EXPECT_NE(proxy.Pedido().find("Basic " + zv::CodificarBase64("u:s")), std::string::npos);
  // Only an HTTP proxy opens a tunnel.
  transporte.DefinirProxy("socks5://x:segredo@127.0.0.1", "1", "", "");
  const std::string msg = MensagemDoErro(transporte, "x");
  EXPECT_EQ(msg.find("Não foi possível abrir o túnel para " + servidor.URL("/ws/Servico.asmx") +
                     " pelo proxy socks5://127.0.0.1:1 (seção Proxy)"),
            0u)
      << msg;
  EXPECT_EQ(msg.find("segredo"), std::string::npos);
}

TEST(TransporteHTTPEndereco, EnderecoVazioOuSemHttpsFalhaAntesDeConectar) {
  zv::THTTPReqResp t;
  EXPECT_EQ(MensagemDoErro(t, "x"),
            "Nenhum endereço de WebService definido para este serviço na UF, no ambiente e na "
            "forma de emissão configurados");
  t.URL = "http://127.0.0.1:1/ws";
  EXPECT_EQ(MensagemDoErro(t, "x"), "Endereço de WebService não usa HTTPS: http://127.0.0.1:1/ws");
  // Credentials never travel in an authority's address; the message does not show them.
  t.URL = "https://u:segredo@127.0.0.1:1/ws";
  const std::string msg = MensagemDoErro(t, "x");
  EXPECT_EQ(msg.find("Endereço não encontrado na comunicação com https://127.0.0.1:1/ws"), 0u)
      << msg;
  EXPECT_EQ(msg.find("segredo"), std::string::npos);
}

}  // namespace
