/*
 * Tests e-mail sending against a local SMTP server from the test support, with either STARTTLS or
 * implicit TLS, along with the pure helpers for filtering recipients, choosing the security mode
 * and naming the error file. Two socket helpers stand in for an unreachable port and for a port
 * that drops connections. Each sending case checks what the server received, whether a ".err" file
 * appeared beside the output file, and that the password shows up nowhere, in plain text or in
 * Base64.
 */
#include "app/email.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "app/destinatarios.h"
#include "app/servidor_smtp.h"
#include "platform/base64.h"
#include "support/pki.h"
#include "support/test_support.h"

using namespace zv;
using zvtest::kSenhaSmtp;
using zvtest::kUsuarioSmtp;
using zvtest::MensagemRecebida;
using zvtest::PastaTemporaria;
using zvtest::ServidorSmtp;

namespace fs = std::filesystem;

namespace {

// File stem of the PDF and XML that SetUp writes and the sends attach.
const std::string kChave = "43260111222333000181570010000001231000001234";

// A loopback socket that listens, or that is opened and closed at once (its port then refuses
// connections).
class Escuta {
 public:
  // sin_port is left at zero so the kernel picks a free loopback port, and getsockname reads the
  // chosen port back.
  Escuta() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 64) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      throw std::runtime_error("loopback socket failed");
    porta_ = ntohs(a.sin_port);
  }
  ~Escuta() { Fechar(); }
  // Can be called more than once; the destructor calls it again after an explicit close.
  void Fechar() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  int Porta() const { return porta_; }
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
  int porta_ = 0;
};

// A port that closes its first `recusar` connections at once, without a word, and forwards the
// later ones to the loopback port `destino` (none when 0). Counts the connections.
class PortaInstavel {
 public:
  // The 20 ms poll time-out lets the loop notice parar_ quickly. Every accepted connection is
  // counted, and the first `recusar` ones are closed at once. Later ones are forwarded when
  // destino is set and simply closed otherwise. fio_ is declared last, so escuta_, parar_ and
  // conexoes_ exist before the thread starts; moving it earlier would start the thread on members
  // that are not yet built.
  PortaInstavel(int recusar, int destino)
      : fio_([this, recusar, destino] {
          pollfd p{escuta_.Fd(), POLLIN, 0};
          while (!parar_) {
            if (poll(&p, 1, 20) <= 0) continue;
            const int c = accept(escuta_.Fd(), nullptr, nullptr);
            if (c < 0) continue;
            if (++conexoes_ > recusar && destino > 0) Repassar(c, destino);
            close(c);
          }
        }) {}
  ~PortaInstavel() {
    // The thread is stopped and joined before the socket and counters are destroyed.
    parar_ = true;
    fio_.join();
  }
  int Porta() const { return escuta_.Porta(); }
  int Conexoes() const { return conexoes_; }

 private:
  // Runs on the listening thread, so one forwarded connection is served at a time. Bytes are
  // pumped both ways until a read returns zero or an error, or a send comes up short. MSG_NOSIGNAL
  // makes a peer that has already closed end the loop instead of raising SIGPIPE.
  void Repassar(int cliente, int destino) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(destino));
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      pollfd f[2] = {{cliente, POLLIN, 0}, {s, POLLIN, 0}};
      char buf[16384];
      bool aberto = true;
      while (aberto && !parar_) {
        if (poll(f, 2, 20) <= 0) continue;
        for (int i = 0; i < 2 && aberto; ++i) {
          if ((f[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
          const ssize_t n = read(f[i].fd, buf, sizeof buf);
          aberto = n > 0 && send(f[1 - i].fd, buf, static_cast<size_t>(n), MSG_NOSIGNAL) == n;
        }
      }
    }
    close(s);
  }

  Escuta escuta_;
  std::atomic<bool> parar_{false};
  std::atomic<int> conexoes_{0};
  std::thread fio_;
};

std::vector<std::string> ArquivosEm(const std::string& pasta) {
  std::vector<std::string> nomes;
  // Sorted so that comparisons do not depend on directory order.
  for (const auto& e : fs::directory_iterator(pasta)) nomes.push_back(e.path().filename());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

// The test's files: result folder (where ".err" lands), PDF and XML folders, server folder.
class EmailTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* p : {"saida", "pdf", "xml", "recebidas"})
      fs::create_directory(tmp_.Arquivo(p));
    // The length is given explicitly because of the embedded NUL. The content has binary bytes and
    // a line holding only ".", so the attachment has to survive raw bytes and SMTP's dot handling
    // intact.
    pdf_ = std::string("%PDF-1.4\n\x00\x01\xff\xfe binario\r\n.\r\n", 26) + std::string(3000, 'p');
    xml_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<cteProc>São Paulo</cteProc>\r\n";
    zvtest::GravarTexto(PastaPDF() + kChave + ".pdf", pdf_);
    zvtest::GravarTexto(PastaXML() + kChave + "-cte.xml", xml_);
  }

  std::string PastaPDF() const { return tmp_.Arquivo("pdf") + "/"; }
  std::string PastaXML() const { return tmp_.Arquivo("xml") + "/"; }
  std::string Recebidas() const { return tmp_.Arquivo("recebidas"); }
  std::string SaidaPadrao() const { return tmp_.Arquivo("saida/retorno.txt"); }
  std::string ArquivoErro() const { return tmp_.Arquivo("saida/retorno.err"); }
  bool TemErro() const { return fs::exists(ArquivoErro()); }
  std::string Erro() const { return TemErro() ? zvtest::LerTexto(ArquivoErro()) : "(no .err)"; }

  TConfEmail Conf(int porta, bool ssl, bool tls) const {
    TConfEmail e;
    e.Nome = "Transportes São João Ltda";
    e.Host = "127.0.0.1";
    e.Port = std::to_string(porta);
    e.User = kUsuarioSmtp;
    e.Pass = kSenhaSmtp;
    e.Email = "cte@transportes.com.br";
    e.SSL = ssl;
    e.TLS = tls;
    // The attempts are what is checked, not the pause between them.
    e.PausaEntreTentativas = std::chrono::milliseconds(1);
    return e;
  }

  // The test PKI's CA bundle is the default; passing an empty CA file leaves the server
  // certificate unverifiable.
  void EnviarAnexos(const std::string& para, const TConfEmail& conf,
                    const std::string& arquivoCA = zvtest::Pki().caBundle) {
    EnviarEmailAnexos(para, "Cancelamento", "Corpo", PastaPDF() + kChave + ".pdf", conf,
                      SaidaPadrao(), arquivoCA);
  }

  // Also rules out the Base64 of NUL, user, NUL, password, the form of an AUTH PLAIN login.
  static void SemSenha(const std::string& texto) {
    EXPECT_EQ(texto.find(kSenhaSmtp), std::string::npos);
    EXPECT_EQ(texto.find(CodificarBase64(kSenhaSmtp)), std::string::npos);
    EXPECT_EQ(texto.find(CodificarBase64(std::string(1, '\0') + kUsuarioSmtp +
                                         std::string(1, '\0') + kSenhaSmtp)),
              std::string::npos);
  }

  PastaTemporaria tmp_;
  std::string pdf_, xml_;
};

}  // namespace

TEST(Destinatarios, Filtrar) {
  struct Caso {
    const char* entrada;
    const char* esperado;
  };
  const Caso casos[] = {
      // A repeat in other letter case, a part ending in X and an empty part are left out.
      {"ana@cliente.com.br;ANA@CLIENTE.COM.BR;beto@cliente.com.brX;;carla@cliente.com.br",
       "ana@cliente.com.br;carla@cliente.com.br"},
      {"a@x.com.br\r\nb@y.com.br\nc@z.com.br\rd@w.com.br",
       "a@x.com.br;b@y.com.br;c@z.com.br;d@w.com.br"},
      {"\"Silva; Ana\" <ana@x.com.br>;b@y.com.br", "\"Silva; Ana\" <ana@x.com.br>;b@y.com.br"},
      {"'Ana; Silva' <ana@x.com.br>;b@y.com.br", "'Ana; Silva' <ana@x.com.br>;b@y.com.br"},
      {"o'brien@x.com.br;b@y.com.br", "o'brien@x.com.br;b@y.com.br"},
      // Parts are not trimmed, so a blank makes another text.
      {" a@x.com.br;a@x.com.br", " a@x.com.br;a@x.com.br"},
      {"fax@x.com.br;caixa@x.com.brx", "fax@x.com.br"},
      {";;\r\n", ""},
      {"", ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(FiltrarDestinatarios(c.entrada), c.esperado) << c.entrada;
}

TEST(Destinatarios, JuntarComOsDaConfiguracao) {
  // The two lists are joined with ';' only when both are non-empty.
  EXPECT_EQ(JuntarDestinatarios("", ""), "");
  EXPECT_EQ(JuntarDestinatarios("a@x.com", ""), "a@x.com");
  EXPECT_EQ(JuntarDestinatarios("", "f@y.com"), "f@y.com");
  EXPECT_EQ(JuntarDestinatarios("a@x.com", "f@y.com"), "a@x.com;f@y.com");
}

TEST(Email, SegurancaPelasChavesEPorta) {
  struct Caso {
    bool ssl, tls;
    int porta;
    TSegurancaSmtp esperado;
  };
  // SSL on port 465 means implicit TLS, and SSL on any other port means STARTTLS. TLS alone means
  // STARTTLS on any port. With neither flag there is no security, even on 465.
  const Caso casos[] = {
      {true, false, 587, TSegurancaSmtp::TLSExplicito},
      {true, true, 587, TSegurancaSmtp::TLSExplicito},
      {true, false, 465, TSegurancaSmtp::TLSImplicito},
      {true, true, 465, TSegurancaSmtp::TLSImplicito},
      {false, true, 587, TSegurancaSmtp::TLSExplicito},
      {false, true, 25, TSegurancaSmtp::TLSExplicito},
      {false, false, 25, TSegurancaSmtp::Nenhuma},
      {false, false, 465, TSegurancaSmtp::Nenhuma},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(EscolherSegurancaSmtp(c.ssl, c.tls, c.porta), c.esperado)
        << c.ssl << c.tls << " " << c.porta;
}

TEST(Email, ArquivoDeErroAoLadoDaSaidaPadrao) {
  // The extension is replaced by ".err", or ".err" is appended when there is none. A dot in a
  // folder name is not taken as an extension, and an empty name gives ".err".
  EXPECT_EQ(ArquivoErroEmail(""), ".err");
  EXPECT_EQ(ArquivoErroEmail("/dados/saida/retorno.txt"), "/dados/saida/retorno.err");
  EXPECT_EQ(ArquivoErroEmail("/dados/saida.d/retorno"), "/dados/saida.d/retorno.err");
}

// para is both input and output: the configured recipients are appended to it unfiltered, while
// the envelope and the To header use the filtered list. The ":NCT" placeholder is replaced with
// the number in any letter case, and the replacement is written back into conf. In the body, "\e"
// and "\E" become CRLF, but they stay as written in conf.Mensagem. The "CTe" prefix of the
// identifier is not part of the attachment names.
TEST_F(EmailTeste, CTeComStartTLSEAutenticacao) {
  ServidorSmtp servidor("starttls", Recebidas());
  TConfEmail conf = Conf(servidor.Porta(), false, true);
  conf.Assunto = "CT-e nº :NCT emitido";
  conf.Mensagem = "Prezado cliente,\\eSegue o CT-e :nct.\\EAtenciosamente";
  conf.Destinatarios = "fixo@cliente.com.br";
  std::string para =
      "ana@cliente.com.br;ANA@CLIENTE.COM.BR;beto@cliente.com.brX;;carla@cliente.com.br";

  EnviarEmailCTe(para, "", "CTe" + kChave, 123, PastaPDF(), PastaXML(), conf, SaidaPadrao(),
                 zvtest::Pki().caBundle);

  EXPECT_FALSE(TemErro()) << Erro();
  EXPECT_EQ(para,
            "ana@cliente.com.br;ANA@CLIENTE.COM.BR;beto@cliente.com.brX;;carla@cliente.com.br;"
            "fixo@cliente.com.br");
  EXPECT_EQ(conf.Assunto, "CT-e nº 123 emitido");
  EXPECT_EQ(conf.Mensagem, "Prezado cliente,\\eSegue o CT-e 123.\\EAtenciosamente");
  const auto mensagens = servidor.Mensagens();
  ASSERT_EQ(mensagens.size(), 1u);
  const MensagemRecebida m = ServidorSmtp::Ler(mensagens[0]);
  EXPECT_EQ(m.envelope,
            "DE cte@transportes.com.br\nPARA ana@cliente.com.br\nPARA carla@cliente.com.br\n"
            "PARA fixo@cliente.com.br\nUSUARIO remetente.teste\n");
  EXPECT_EQ(m.assunto, "CT-e nº 123 emitido");
  EXPECT_EQ(m.de, "Transportes São João Ltda <cte@transportes.com.br>");
  EXPECT_EQ(m.para, "ana@cliente.com.br, carla@cliente.com.br, fixo@cliente.com.br");
  EXPECT_EQ(m.corpo, "Prezado cliente,\r\nSegue o CT-e 123.\r\nAtenciosamente");
  ASSERT_EQ(m.anexos.size(), 2u);
  EXPECT_EQ(m.anexos[0], kChave + ".pdf\tapplication/pdf");
  EXPECT_EQ(m.anexos[1], kChave + "-cte.xml\tapplication/xml");
  EXPECT_EQ(m.conteudos[0], pdf_);
  EXPECT_EQ(m.conteudos[1], xml_);
  EXPECT_EQ(servidor.Autenticacoes().rfind("ok ", 0), 0u) << servidor.Autenticacoes();
  SemSenha(m.bruto);
}

TEST_F(EmailTeste, CTeComArquivoExtraENumeroAusente) {
  ServidorSmtp servidor("starttls", Recebidas());
  TConfEmail conf = Conf(servidor.Porta(), false, true);
  conf.Assunto = "CT-e :nct";
  conf.Mensagem = "Número: :Nct\\e";
  const std::string extra = tmp_.Arquivo("evento.xml");
  zvtest::GravarTexto(extra, "<evento/>");
  std::string para = "ana@cliente.com.br";

  // With no number the placeholder becomes empty text. The extra file takes the second attachment
  // slot, where the CT-e XML would otherwise go.
  EnviarEmailCTe(para, extra, kChave, std::nullopt, PastaPDF(), PastaXML(), conf, SaidaPadrao(),
                 zvtest::Pki().caBundle);

  EXPECT_FALSE(TemErro()) << Erro();
  const auto mensagens = servidor.Mensagens();
  ASSERT_EQ(mensagens.size(), 1u);
  const MensagemRecebida m = ServidorSmtp::Ler(mensagens[0]);
  EXPECT_EQ(m.assunto, "CT-e ");
  EXPECT_EQ(m.corpo, "Número: ");
  ASSERT_EQ(m.anexos.size(), 2u);
  EXPECT_EQ(m.anexos[1], "evento.xml\tapplication/xml");
  EXPECT_EQ(m.conteudos[1], "<evento/>");
}

TEST_F(EmailTeste, AnexosComTLSImplicito) {
  ServidorSmtp servidor("implicito", Recebidas());
  const TConfEmail conf = Conf(servidor.Porta(), true, false);
  const std::string pdf = PastaPDF() + kChave + ".pdf";
  const std::string xml = PastaXML() + kChave + "-cte.xml";
  // A subject long enough to need several encoded words, with a line break meant to add a
  // header of its own.
  const std::string assunto =
      "Cancelamento do CT-e nº 456 – Transportes São João, conhecimento de transporte "
      "eletrônico\r\nBcc: intruso@exemplo.com";
  const std::string corpo = "Linha um\r\n.\r\nQUIT\nLinha quatro com acentuação";

  // The attachment list is trimmed, the repeated PDF is sent once and the missing file is skipped
  // without failing. The subject still decodes to the full text with its CRLF, yet the raw message
  // holds no Bcc header line and no trace of the address. A bare LF in the body becomes CRLF, the
  // "." line arrives intact, and "QUIT" stays body text.
  EnviarEmailAnexos("\"Silva; Ana\" <ana@cliente.com.br>", assunto, corpo,
                    "  " + pdf + " ;" + xml + ";" + pdf + ";" + tmp_.Arquivo("inexistente.xml"),
                    conf, SaidaPadrao(), zvtest::Pki().caBundle);

  EXPECT_FALSE(TemErro()) << Erro();
  const auto mensagens = servidor.Mensagens();
  ASSERT_EQ(mensagens.size(), 1u);
  const MensagemRecebida m = ServidorSmtp::Ler(mensagens[0]);
  EXPECT_EQ(m.envelope,
            "DE cte@transportes.com.br\nPARA ana@cliente.com.br\nUSUARIO remetente.teste\n");
  EXPECT_EQ(m.para, "\"Silva; Ana\" <ana@cliente.com.br>");
  EXPECT_EQ(m.assunto, assunto);
  EXPECT_EQ(m.bruto.find("\nBcc:"), std::string::npos);
  EXPECT_EQ(m.bruto.find("intruso"), std::string::npos);
  EXPECT_EQ(m.corpo, "Linha um\r\n.\r\nQUIT\r\nLinha quatro com acentuação");
  ASSERT_EQ(m.anexos.size(), 2u);
  EXPECT_EQ(m.anexos[0], kChave + ".pdf\tapplication/pdf");
  EXPECT_EQ(m.anexos[1], kChave + "-cte.xml\tapplication/xml");
  EXPECT_EQ(m.conteudos[0], pdf_);
  EXPECT_EQ(m.conteudos[1], xml_);
  SemSenha(m.bruto);
}

TEST_F(EmailTeste, ServidorInalcancavelGravaErro) {
  // The port is taken and then closed, so connecting to it is refused. The error names the port,
  // and the output folder holds only the .err file.
  Escuta fechada;
  const int porta = fechada.Porta();
  fechada.Fechar();

  EnviarAnexos("ana@cliente.com.br", Conf(porta, false, true));

  ASSERT_TRUE(TemErro());
  EXPECT_EQ(Erro().rfind("Falha no envio do e-mail: ", 0), 0u) << Erro();
  EXPECT_NE(Erro().find(std::to_string(porta)), std::string::npos) << Erro();
  SemSenha(Erro());
  EXPECT_EQ(ArquivosEm(tmp_.Arquivo("saida")), std::vector<std::string>{"retorno.err"});
}

TEST_F(EmailTeste, ServidorQueFechaAConexaoTemQuinzeTentativas) {
  // Every connection is dropped, so the count shows the sender gives up after exactly 15 attempts.
  PortaInstavel porta(1000, 0);

  EnviarAnexos("ana@cliente.com.br", Conf(porta.Porta(), false, true));

  EXPECT_EQ(porta.Conexoes(), 15);
  ASSERT_TRUE(TemErro());
  EXPECT_EQ(Erro().rfind("Falha no envio do e-mail: ", 0), 0u) << Erro();
}

TEST_F(EmailTeste, EnviaQuandoUmaTentativaSeguinteConsegue) {
  ServidorSmtp servidor("implicito", Recebidas());
  // Three connections are dropped and the fourth reaches the server, so the send succeeds after
  // four connections.
  PortaInstavel porta(3, servidor.Porta());

  EnviarAnexos("ana@cliente.com.br", Conf(porta.Porta(), true, false));

  EXPECT_FALSE(TemErro()) << Erro();
  EXPECT_EQ(porta.Conexoes(), 4);
  EXPECT_EQ(servidor.Mensagens().size(), 1u);
}

TEST_F(EmailTeste, CertificadoDoServidorNaoConfiavel) {
  ServidorSmtp servidor("implicito", Recebidas());

  // With no CA file the TLS handshake fails before any login, and the error mentions the
  // certificate.
  EnviarAnexos("ana@cliente.com.br", Conf(servidor.Porta(), true, false), "");

  ASSERT_TRUE(TemErro());
  EXPECT_NE(Erro().find("certificate"), std::string::npos) << Erro();
  EXPECT_TRUE(servidor.Mensagens().empty());
  EXPECT_EQ(servidor.Autenticacoes(), "");
}

TEST_F(EmailTeste, SenhaRecusadaNaoInsiste) {
  ServidorSmtp servidor("starttls", Recebidas());
  TConfEmail conf = Conf(servidor.Porta(), false, true);
  conf.Pass = "senha-errada-7781";

  // A refused login is tried once, with a single line in the server's log, and the error leaks
  // neither the password nor its Base64.
  EnviarAnexos("ana@cliente.com.br", conf);

  ASSERT_TRUE(TemErro());
  EXPECT_EQ(Erro().find("senha-errada-7781"), std::string::npos) << Erro();
  EXPECT_EQ(Erro().find(CodificarBase64("senha-errada-7781")), std::string::npos) << Erro();
  const std::string autenticacoes = servidor.Autenticacoes();
  EXPECT_EQ(autenticacoes.rfind("falha ", 0), 0u) << autenticacoes;
  EXPECT_EQ(std::count(autenticacoes.begin(), autenticacoes.end(), '\n'), 1) << autenticacoes;
  EXPECT_TRUE(servidor.Mensagens().empty());
}

TEST_F(EmailTeste, DestinatarioComQuebraDeLinhaRecusado) {
  ServidorSmtp servidor("starttls", Recebidas());
  // Line breaks, a tab or a stray '>' in a recipient are refused before any connection, so there
  // is no login and no message. The refused text is written so that the file keeps a single line
  // ending at its last character.
  const char* casos[] = {
      "\"Fulano\r\nBcc: intruso@exemplo.com\" <ana@cliente.com.br>",
      "ana@cliente.com.br\r\nRCPT TO:<intruso@exemplo.com>",
      "ana@cliente.com.br;beto\t@cliente.com.br",
      "ana@cliente.com.br>\r\nDATA",
  };
  for (const char* para : casos) {
    fs::remove(ArquivoErro());
    EnviarAnexos(para, Conf(servidor.Porta(), false, true));
    ASSERT_TRUE(TemErro()) << para;
    EXPECT_EQ(Erro().rfind("Endereço de e-mail do destinatário inválido: \"", 0), 0u) << Erro();
    // The refused text is shown on the one line of the file.
    EXPECT_EQ(Erro().find('\n'), Erro().size() - 1) << Erro();
  }
  EXPECT_TRUE(servidor.Mensagens().empty());
  EXPECT_EQ(servidor.Autenticacoes(), "");
}

TEST_F(EmailTeste, SemDestinatariosNadaEnviadoNadaGravado) {
  ServidorSmtp servidor("starttls", Recebidas());
  TConfEmail conf = Conf(servidor.Porta(), false, true);
  conf.Assunto = "CT-e :nct";
  std::string para;

  // With no recipients nothing is sent and no file is written. para gains nothing from an empty
  // configured list, and the subject keeps its placeholder, so the substitution in conf does not
  // happen before the recipient check.
  EnviarEmailCTe(para, "", kChave, 1, PastaPDF(), PastaXML(), conf, SaidaPadrao(),
                 zvtest::Pki().caBundle);
  EnviarAnexos("", conf);

  EXPECT_EQ(para, "");
  EXPECT_EQ(conf.Assunto, "CT-e :nct");
  EXPECT_FALSE(TemErro()) << Erro();
  EXPECT_TRUE(ArquivosEm(tmp_.Arquivo("saida")).empty());
  EXPECT_TRUE(servidor.Mensagens().empty());
}

TEST_F(EmailTeste, FalhasAntesDoEnvioVaoParaOArquivoDeErro) {
  struct Caso {
    const char* porta;
    const char* id;
    const char* erro;
  };
  // Failures found before connecting, here a non-numeric port and an identifier with path parts
  // after "CTe", each end up as one CRLF-terminated line in the .err file. The port 0 given to
  // Conf is overwritten by each case's port.
  const Caso casos[] = {
      {"abc", "CTe43260111222333000181570010000001231000001234",
       "A porta do servidor de e-mail \"abc\" não é um número (chave Port da seção Email): "
       "'abc' is not a valid integer value\r\n"},
      {"25", "CTe../../etc/passwd",
       "Chave de acesso inválida para nome de arquivo: \"../../etc/passwd\"\r\n"},
  };
  for (const Caso& c : casos) {
    TConfEmail conf = Conf(0, false, true);
    conf.Port = c.porta;
    std::string para = "ana@cliente.com.br";
    EnviarEmailCTe(para, "", c.id, 1, PastaPDF(), PastaXML(), conf, SaidaPadrao(), "");
    EXPECT_EQ(Erro(), c.erro);
  }
}
