// The service calls over real HTTPS against a loopback server with canned answers: what goes on
// the wire, which files are kept, how answers and failures come back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "document/tabela_hosts.h"
#include "platform/arquivos.h"
#include "platform/base64.h"
#include "platform/erro.h"
#include "platform/formato_regional.h"
#include "support/pki.h"
#include "webservices/compactacao_gzip.h"
#include "webservices/configuracoes_componente.h"
#include "webservices/cte_consulta.h"
#include "webservices/cte_consulta_cadastro.h"
#include "webservices/cte_recepcao.h"
#include "webservices/cte_status_servico.h"
#include "webservices/mensagem_erro.h"
#include "webservices/proxy_connect.h"
#include "webservices/servidor_tls.h"

namespace {

namespace fs = std::filesystem;
using zvtest::Pki;
using zvtest::ServidorTLSTeste;

// These are the request paths that ResponderCaminho matches to canned answers. Each must equal the
// path the service call sends for the fixture's configuration.
constexpr const char* kStatusSP = "/CTeWS/WS/CTeStatusServicoV4.asmx";
constexpr const char* kConsultaSP = "/CTeWS/WS/CTeConsultaV4.asmx";
constexpr const char* kRecepcaoSP = "/CTeWS/WS/CTeRecepcaoSincV4.asmx";
constexpr const char* kCadastroRS = "/ws/CadConsultaCadastro/CadConsultaCadastro.asmx";

// Soap wraps a body in a SOAP 1.2 envelope, the shape of the canned answers.
std::string Soap(const std::string& corpo) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>" +
         corpo + "</soap:Body></soap:Envelope>";
}

// This result carries cStat 107, tMed 1 and an xObs. It is compared whole with RetWS and with the
// saved response file.
const std::string kResultadoStatus =
    "<cteStatusServicoCTResult xmlns=\"http://www.portalfiscal.inf.br/cte/wsdl/"
    "CTeStatusServicoV4\"><retConsStatServCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" "
    "versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP-CTe-4</verAplic>"
    "<cStat>107</cStat><xMotivo>Serviço em Operação</xMotivo><cUF>35</cUF>"
    "<dhRecbto>2024-05-06T07:08:09-03:00</dhRecbto><tMed>1</tMed>"
    "<xObs>Ambiente de teste</xObs></retConsStatServCTe></cteStatusServicoCTResult>";

// The names are sorted so that comparisons do not depend on the order the directory lists them in.
std::vector<std::string> ArquivosDa(const std::string& pasta) {
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.push_back(e.path().filename());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

// Each test gets a fresh folder, server and component. The server's port is known only after it is
// constructed, so the configuration file is written in the constructor body.
class Servicos : public ::testing::Test {
 protected:
  // Passing the CA bundle as the client CA makes the server demand a client certificate. The
  // component supplies one from the "empresa" PKCS#12.
  Servicos() : servidor(Pki().servidorCert, Pki().servidorChave, Pki().caBundle) {
    zvtest::GravarTexto(
        pasta.Arquivo("webservices.ini"),
        "[Geral]\nTodos=https://127.0.0.1:" + std::to_string(servidor.Porta()) + "\n");
    // The host table is loaded for the whole process. The destructor reloads it from an empty path
    // so this port does not outlive the test.
    zv::TabelaHosts::CarregarDoProcesso(pasta.Arquivo("webservices.ini"));
    // The salvar folder always exists, but files are written only where a test sets
    // comp.conf.salvar.
    fs::create_directory(pasta.Arquivo("salvar"));
    comp.conf.pathSalvar = pasta.Arquivo("salvar");
    comp.conf.certificado =
        zv::TCertificado::DePkcs12(zvtest::LerTexto(Pki().Pfx("empresa")), Pki().senha, "empresa");
    comp.conf.arquivoCA = Pki().caBundle;
  }
  // This reset runs for every test, including ones that fail partway.
  ~Servicos() override { zv::TabelaHosts::CarregarDoProcesso(""); }

  zvtest::PastaTemporaria pasta;
  ServidorTLSTeste servidor;
  zvtest::ComponenteTeste comp;
};

TEST_F(Servicos, StatusPostaOEnvelopeGuardaAMensagemNuaERespondeMotivoEObservacao) {
  servidor.ResponderCaminho(kStatusSP,
                            ServidorTLSTeste::RespostaHttp(200, "OK", Soap(kResultadoStatus)));
  comp.conf.salvar = true;
  // The separator is set to '.' here, and after the call it is checked to be ','. So the call
  // leaves the regional decimal separator as ',' whatever it was before.
  zv::Formato().separadorDecimal = '.';
  zv::TCTeStatusServico status(comp);

  EXPECT_TRUE(status.Processar());

  const std::string mensagem =
      "<consStatServCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">"
      "<tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServCTe>";
  EXPECT_EQ(status.DadosMsg(), mensagem);
  // The posted body is a SOAP 1.2 envelope with the bare message inside cteDadosMsg, followed by a
  // trailing CRLF.
  EXPECT_EQ(servidor.Corpo(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
            "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><cteDadosMsg "
            "xmlns=\"http://www.portalfiscal.inf.br/cte/wsdl/CTeStatusServicoV4\">" +
                mensagem + "</cteDadosMsg></soap12:Body></soap12:Envelope>\r\n");
  // The captured headers end with the last header's CRLF. A search framed by "\r\n" on both sides
  // therefore matches only a whole header line.
  const std::string cab = servidor.Cabecalhos();
  EXPECT_NE(cab.find("\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"),
            std::string::npos);
  EXPECT_NE(cab.find("\r\nSOAPAction: \"http://www.portalfiscal.inf.br/cte/wsdl/"
                     "CTeStatusServicoV4/cteStatusServicoCT\"\r\n"),
            std::string::npos);

  EXPECT_EQ(status.cStat, 107);
  EXPECT_EQ(status.xMotivo, "Serviço em Operação");
  // Msg joins xMotivo and xObs with a CRLF.
  EXPECT_EQ(status.Msg(), "Serviço em Operação\r\nAmbiente de teste");
  EXPECT_EQ(status.RetWS(), kResultadoStatus);
  EXPECT_EQ(status.TMed, 1);
  EXPECT_EQ(zv::Formato().separadorDecimal, ',');
  // comp.status logs every state change: the service state first, then idle twice.
  EXPECT_EQ(comp.status,
            (std::vector<zv::TStatusWS>{zv::TStatusWS::swStatusServico, zv::TStatusWS::swOcioso,
                                        zv::TStatusWS::swOcioso}));

  // Request file: the bare message; response file: the result element.
  ASSERT_EQ(comp.conf.arquivosSalvos.size(), 2u);
  const std::string pedido = comp.conf.arquivosSalvos[0];
  const std::string resposta = comp.conf.arquivosSalvos[1];
  // Both named after the exchange: time stamp, process id and a count, then the kind.
  const std::regex forma("\\d{14}-" + std::to_string(getpid()) + "-\\d+-ped-sta\\.xml");
  EXPECT_TRUE(std::regex_match(pedido, forma)) << pedido;
  // The 12 characters "-ped-sta.xml" are cut off and "-sta.xml" is appended. So "P-ped-sta.xml"
  // pairs with "P-sta.xml".
  EXPECT_EQ(resposta, pedido.substr(0, pedido.size() - 12) + "-sta.xml");
  // Each saved file ends with a CRLF after its content.
  EXPECT_EQ(zvtest::LerTexto(comp.conf.pathSalvar + "/" + pedido), mensagem + "\r\n");
  EXPECT_EQ(zvtest::LerTexto(comp.conf.pathSalvar + "/" + resposta), kResultadoStatus + "\r\n");
}

// The result element is found even under an ns1 prefix. cStat 108 makes Processar return false.
// With no xObs, Msg still ends in a CRLF.
TEST_F(Servicos, StatusComMotivoSemObservacaoEPrefixoNs1) {
  // Responder sets the answer for any path that has no ResponderCaminho entry.
  servidor.Responder(ServidorTLSTeste::RespostaHttp(
      200, "OK",
      Soap("<ns1:cteStatusServicoCTResult xmlns:ns1=\"urn:x\"><retConsStatServCTe "
           "xmlns=\"http://www.portalfiscal.inf.br/cte\">"
           "<cStat>108</cStat><xMotivo>Servico Paralisado Momentaneamente</xMotivo>"
           "</retConsStatServCTe></ns1:cteStatusServicoCTResult>")));
  zv::TCTeStatusServico status(comp);
  EXPECT_FALSE(status.Processar());
  EXPECT_EQ(status.cStat, 108);
  EXPECT_EQ(status.Msg(), "Servico Paralisado Momentaneamente\r\n");
  EXPECT_EQ(status.RetWS().substr(0, 30), "<ns1:cteStatusServicoCTResult ");
  // salvar is left at its default here, and no file may appear.
  EXPECT_TRUE(ArquivosDa(comp.conf.pathSalvar).empty()) << "Salvar off: no file";
}

TEST_F(Servicos, FalhasDoStatus) {
  zv::TCTeStatusServico status(comp);
  // This text prefixes every error thrown by the status call.
  const std::string prefixo =
      "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.\r\n- ";

  servidor.Responder(ServidorTLSTeste::RespostaHttp(404, "Not Found", "nada"));
  zv::Formato().separadorDecimal = '.';
  // An HTTP error status is thrown with the code, the reason phrase and the full URL.
  EXPECT_EQ(zvtest::MensagemDoErro([&] { status.Processar(); }),
            prefixo + "Erro HTTP 404 (Not Found) - https://127.0.0.1:" +
                std::to_string(servidor.Porta()) + kStatusSP);
  EXPECT_EQ(zv::Formato().separadorDecimal, ',') << "reset also when the call fails";
  // Even after a failure, the last recorded state is idle.
  EXPECT_EQ(comp.status.back(), zv::TStatusWS::swOcioso);

  // A SOAP fault holds no result element: a failed status, not an error.
  servidor.Responder(ServidorTLSTeste::RespostaHttp(500, "Internal Server Error",
                                                    Soap("<soap:Fault>x</soap:Fault>")));
  // A 500 carrying a SOAP fault is not thrown. It comes back as false with cStat 0.
  EXPECT_FALSE(status.Processar());
  EXPECT_EQ(status.cStat, 0);

  // An answer that is not UTF-8 decodes to nothing.
  servidor.Responder(ServidorTLSTeste::RespostaHttp(
      200, "OK",
      Soap("<cteStatusServicoCTResult><retConsStatServCTe><cStat>107</cStat>"
           "<xMotivo>Servi\xE7o</xMotivo></retConsStatServCTe>"
           "</cteStatusServicoCTResult>")));
  // The lone byte 0xE7 is not valid UTF-8, so Processar returns false instead of reading cStat
  // 107.
  EXPECT_FALSE(status.Processar());

  // With no certificate, the call fails before posting, under the OnBeforePost error.
  comp.conf.certificado.reset();
  EXPECT_EQ(zvtest::MensagemDoErro([&] { status.Processar(); }),
            prefixo + "Erro OnBeforePost: Certificado Digital nao encontrado!");
}

TEST_F(Servicos, CadastroLevaAsMensagensCodificadasNoEnvelopeSoap11) {
  // uf 43 goes with kCadastroRS, the only path this test's server answers on.
  comp.conf.uf = 43;
  // The result is escaped XML and contains the entity &ecirc;. The expected xMotivo shows it
  // decoded to "ê".
  servidor.ResponderCaminho(
      kCadastroRS,
      ServidorTLSTeste::RespostaHttp(
          200, "OK",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://"
          "schemas.xmlsoap.org/soap/envelope/\"><soap:Body><consultaCadastroResponse><"
          "consultaCadastroResult>&lt;retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
          "versao=\"2.00\"&gt;&lt;infCons&gt;&lt;verAplic"
          "&gt;RS-1&lt;/verAplic&gt;&lt;cStat&gt;111&lt;/cStat&gt;&lt;xMotivo&gt;Consulta cadastro "
          "com uma ocorr&ecirc;ncia&lt;/xMotivo&gt;&lt;UF&gt;RS&lt;/UF&gt;&lt;IE&gt;0240000001"
          "&lt;/IE&gt;&lt;CNPJ&gt;11222333000181&lt;/CNPJ&gt;&lt;cUF&gt;43&lt;/cUF&gt;&lt;infCad"
          "&gt;&lt;IE&gt;0240000001&lt;/IE&gt;&lt;CNPJ&gt;11222333000181&lt;/CNPJ&gt;&lt;UF&gt;"
          "RS&lt;/UF&gt;&lt;cSit&gt;1&lt;/cSit&gt;&lt;xNome&gt;EMPRESA TESTE LTDA&lt;/xNome&gt;"
          "&lt;/infCad&gt;&lt;/infCons&gt;&lt;/retConsCad&gt;</consultaCadastroResult>"
          "</consultaCadastroResponse></soap:Body></soap:Envelope>"));
  zv::TCTeConsultaCadastro cadastro(comp);
  cadastro.UF = "RS";
  cadastro.CNPJ = "11222333000181";

  EXPECT_FALSE(cadastro.Processar()) << "the registry call never reports success itself";

  const std::string corpo = servidor.Corpo();
  // The match is byte-exact. It includes the runs of spaces around the inner elements and the
  // &lt;/&quot; escaping of both messages, each inside a SOAP 1.1 body.
  EXPECT_NE(corpo.find("<consultaCadastro xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
                       "CadConsultaCadastro\">      <nfeCabecMsg>&lt;cabecMsg xmlns=&quot;http://"
                       "www.portalfiscal.inf.br/nfe&quot; versao=&quot;3.00&quot;&gt;&lt;"
                       "versaoDados&gt;1.01&lt;/versaoDados&gt;&lt;/cabecMsg&gt;      "
                       "</nfeCabecMsg>      <nfeDadosMsg>&lt;?xml version=&quot;1.0&quot; "
                       "encoding=&quot;UTF-8&quot;?&gt;&lt;ConsCad xmlns=&quot;http://www."
                       "portalfiscal.inf.br/nfe&quot; versao=&quot;2.00&quot;&gt;&lt;infCons&gt;"
                       "&lt;xServ&gt;CONS-CAD&lt;/xServ&gt;&lt;UF&gt;RS&lt;/UF&gt;&lt;CNPJ&gt;"
                       "11222333000181&lt;/CNPJ&gt;&lt;/infCons&gt;&lt;/ConsCad&gt;      "
                       "</nfeDadosMsg>    </consultaCadastro>"),
            std::string::npos)
      << corpo;
  EXPECT_NE(servidor.Cabecalhos().find("SOAPAction: \"http://www.portalfiscal.inf.br/nfe/wsdl/"
                                       "CadConsultaCadastro/consultaCadastro\""),
            std::string::npos);
  EXPECT_EQ(cadastro.cStat, 111);
  EXPECT_EQ(cadastro.xMotivo, "Consulta cadastro com uma ocorrência");
  // IE was never set as an input. With cStat 111 it takes the answer's value.
  EXPECT_EQ(cadastro.IE, "0240000001") << "cStat 111: the answer's values replace the inputs";
  // RetConsCad holds the parsed answer, here with a single infCad entry.
  ASSERT_TRUE(cadastro.RetConsCad);
  ASSERT_EQ(cadastro.RetConsCad->InfCad.size(), 1u);
  EXPECT_EQ(cadastro.RetConsCad->InfCad[0].xNome, "EMPRESA TESTE LTDA");
}

TEST_F(Servicos, ConsultaGuardaArquivosPelaChaveERecusaChaveQueSaiDaPasta) {
  comp.conf.salvar = true;
  servidor.ResponderCaminho(
      kConsultaSP,
      ServidorTLSTeste::RespostaHttp(
          200, "OK",
          Soap("<cteConsultaCTResult><retConsSitCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" "
               "versao=\"4.00\"><tpAmb>2</tpAmb>"
               "<cStat>217</cStat><xMotivo>Rejeicao: CT-e nao consta na base de dados da SEFAZ"
               "</xMotivo></retConsSitCTe></cteConsultaCTResult>")));
  zv::TCTeConsulta consulta(comp);
  // The key becomes the prefix of the saved file names.
  consulta.chCTe = "35240111222333000181570010000000011000000015";
  EXPECT_FALSE(consulta.Processar());
  EXPECT_EQ(consulta.cStat, 217);
  EXPECT_EQ(consulta.Msg(), "Rejeicao: CT-e nao consta na base de dados da SEFAZ");
  // The request file is "<key>-ped-sit.xml" and the answer file is "<key>-sit.xml". Sorting puts
  // "-p" before "-s".
  EXPECT_EQ(ArquivosDa(comp.conf.pathSalvar),
            (std::vector<std::string>{"35240111222333000181570010000000011000000015-ped-sit.xml",
                                      "35240111222333000181570010000000011000000015-sit.xml"}));

  // Counting connections now shows that the rejected keys below never reach the network.
  const int antes = servidor.Conexoes();
  // A key holding "..", "/" or "\" is refused with a message quoting the key.
  for (const std::string chave : {"../../etc/passwd", "a/b", "x\\y"}) {
    consulta.chCTe = chave;
    EXPECT_EQ(zvtest::MensagemDoErro([&] { consulta.Processar(); }),
              "A chave \"" + chave +
                  "\" não pode compor um nome de arquivo: contém separador de pasta ou \"..\"");
  }
  EXPECT_EQ(servidor.Conexoes(), antes) << "refused before anything is sent";
  // The rejected calls leave only the two files from the first call.
  EXPECT_EQ(ArquivosDa(comp.conf.pathSalvar).size(), 2u);
}

TEST_F(Servicos, RecepcaoEnviaSoOPrimeiroDocumentoCompactadoEGuardaPeloLote) {
  comp.conf.salvar = true;
  // Two documents are loaded, but the posted message must come from the first one only.
  comp.documentos.resize(2);
  comp.documentos[0].xml = "<CTe><infCte Id=\"CTe1\">primeiro</infCte></CTe>";
  comp.documentos[1].xml = "<CTe><infCte Id=\"CTe2\">segundo</infCte></CTe>";
  servidor.ResponderCaminho(
      kRecepcaoSP,
      ServidorTLSTeste::RespostaHttp(
          200, "OK",
          Soap("<cteRecepcaoResult><retCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" "
               "versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
               "<verAplic>R</verAplic><cStat>225</cStat><xMotivo>Rejeicao: Falha no Schema XML "
               "do CTe</xMotivo></retCTe></cteRecepcaoResult>")));
  zv::TCTeRecepcao recepcao(comp);
  // The lot number appears in the answer file's name.
  recepcao.Lote = 42;
  EXPECT_FALSE(recepcao.Processar());
  EXPECT_EQ(recepcao.cStat, 225);
  EXPECT_EQ(recepcao.Msg(), "Rejeicao: Falha no Schema XML do CTe");

  const std::string corpo = servidor.Corpo();
  const std::string abre =
      "<cteDadosMsg xmlns=\"http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoSincV4\">";
  const std::size_t a = corpo.find(abre);
  const std::size_t b = corpo.find("</cteDadosMsg>");
  ASSERT_TRUE(a != std::string::npos && b != std::string::npos) << corpo;
  // msg is the text between the opening and closing cteDadosMsg tags.
  const std::string msg = corpo.substr(a + abre.size(), b - a - abre.size());
  // It equals CompactarECodificar applied to the first document's XML.
  EXPECT_EQ(msg, zv::CompactarECodificar(comp.documentos[0].xml));
  // This envelope declares "utf-8" in lower case, while the status envelope declares "UTF-8". The
  // declaration is 38 characters long.
  EXPECT_EQ(corpo.substr(0, 38), "<?xml version=\"1.0\" encoding=\"utf-8\"?>");

  const auto arquivos = ArquivosDa(comp.conf.pathSalvar);
  ASSERT_EQ(arquivos.size(), 2u);
  // The request and the answer share the exchange's unique prefix; the answer keeps the lot.
  const std::string& pedido = arquivos[1];
  // 12 is the length of "-env-lot.xml".
  const std::string prefixo = pedido.substr(0, pedido.size() - 12);
  EXPECT_EQ(pedido, prefixo + "-env-lot.xml");
  EXPECT_EQ(arquivos[0], prefixo + "-42-rec.xml");
  EXPECT_EQ(zvtest::LerTexto(comp.conf.pathSalvar + "/" + pedido), msg + "\r\n");
}

// With no documents, an empty cteDadosMsg is still posted. The 403 error carries the reception
// call's own prefix.
TEST_F(Servicos, RecepcaoSemDocumentoEnviaMensagemVaziaEFalhaComPrefixo) {
  servidor.ResponderCaminho(kRecepcaoSP,
                            ServidorTLSTeste::RespostaHttp(403, "Forbidden", "proibido"));
  zv::TCTeRecepcao recepcao(comp);
  EXPECT_EQ(zvtest::MensagemDoErro([&] { recepcao.Processar(); }),
            "WebService CRetorno de Recepção:\r\n- Inativo ou Inoperante tente novamente.\r\n- "
            "Erro HTTP 403 (Forbidden) - https://127.0.0.1:" +
                std::to_string(servidor.Porta()) + kRecepcaoSP);
  EXPECT_NE(servidor.Corpo().find("<cteDadosMsg xmlns=\"http://www.portalfiscal.inf.br/cte/wsdl/"
                                  "CTeRecepcaoSincV4\"></cteDadosMsg>"),
            std::string::npos);
}

TEST_F(Servicos, FormaDeEmissaoSemWebServiceFalhaNoTransporte) {
  // Forma de emissão 5 has no URL in the loaded table, so the call fails before any connection.
  comp.conf.formaEmissao = 5;
  zv::TCTeConsulta consulta(comp);
  consulta.chCTe = "35240111222333000181570010000000011000000015";
  EXPECT_EQ(zvtest::MensagemDoErro([&] { consulta.Processar(); }),
            "Nenhum endereço de WebService definido para este serviço na UF, no ambiente e na "
            "forma de emissão configurados");
  // The URL stays empty, and the server sees no connection.
  EXPECT_EQ(consulta.URL(), "");
  EXPECT_EQ(servidor.Conexoes(), 0);
}

TEST_F(Servicos, ProxyComCredenciaisLevaATrocaPorUmTunel) {
  zvtest::ProxyTeste proxy;
  servidor.ResponderCaminho(kStatusSP,
                            ServidorTLSTeste::RespostaHttp(200, "OK", Soap(kResultadoStatus)));
  comp.conf.proxyHost = "127.0.0.1";
  // The proxy is the loopback test proxy. The client must tunnel to the server through it with
  // CONNECT.
  comp.conf.proxyPort = std::to_string(proxy.Porta());
  comp.conf.proxyUser = "usuario";
  comp.conf.proxyPass = "s3nh@";
  zv::TCTeStatusServico status(comp);
  EXPECT_TRUE(status.Processar());
  const std::string pedido = proxy.Pedido();
  // The first line of the proxy request is the CONNECT line for the server's host and port.
  EXPECT_EQ(pedido.find("CONNECT 127.0.0.1:" + std::to_string(servidor.Porta()) + " HTTP/1.1\r\n"),
            0u)
      << pedido;
  // Basic credentials are the base64 of "user:password".
  EXPECT_NE(pedido.find("\r\nProxy-Authorization: Basic " + zv::CodificarBase64("usuario:s3nh@") +
                        "\r\n"),
            std::string::npos)
      << pedido;

  // Without credentials none is sent; without a host the connection is direct.
  comp.conf.proxyUser.clear();
  comp.conf.proxyPass.clear();
  EXPECT_TRUE(status.Processar());
  // Pedido is checked again after the second call, and this time no Proxy-Authorization is
  // present.
  EXPECT_EQ(proxy.Pedido().find("Proxy-Authorization"), std::string::npos);
  // With the host cleared, the third call bypasses the proxy.
  comp.conf.proxyHost.clear();
  EXPECT_TRUE(status.Processar());
  // Only the first two calls opened tunnels.
  EXPECT_EQ(proxy.Tuneis(), 2);
  // All three calls still reached the server.
  EXPECT_EQ(servidor.Caminhos().size(), 3u);
}

}  // namespace
