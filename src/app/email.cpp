#include "app/email.h"

#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#include "app/biblioteca_curl.h"
#include "app/destinatarios.h"
#include "app/mensagem_email.h"
#include "platform/arquivos.h"
#include "platform/autoridades_sistema.h"
#include "platform/base64.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "webservices/tls_cliente.h"

namespace zv {

namespace {

constexpr int kTentativas = 15;
// A server that does not answer must not hold the command: these bound every attempt.
constexpr long kTempoConexaoSegundos = 30;
constexpr long kTempoRespostaSegundos = 60;

using Lista = ListaCurl;

void Acrescentar(Lista& lista, const std::string& linha) {
  curl_slist* cabeca = Curl().slist_append(lista.get(), linha.c_str());
  if (!cabeca) throw Erro("Memória insuficiente para montar o e-mail");
  if (!lista) lista.reset(cabeca);
}

// The server's own CA bundle is trusted besides the system's store, which stays in use.
// A host name or an IP address (an IPv6 one is put in brackets), never anything that would
// change the rest of the URL.
std::string HostDaUrl(const std::string& host) {
  const std::string h = Trim(host);
  if (h.empty()) throw Erro("Servidor SMTP não configurado (chave Host da seção Email)");
  std::string nucleo = h;
  if (h.front() == '[' && h.back() == ']') nucleo = h.substr(1, h.size() - 2);
  bool ipv6 = false;
  if (nucleo.empty()) throw Erro("Servidor SMTP inválido: \"" + TextoVisivel(host) + "\"");
  for (const char c : nucleo) {
    const bool valido = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_' || c == ':';
    if (!valido) throw Erro("Servidor SMTP inválido: \"" + TextoVisivel(host) + "\"");
    ipv6 = ipv6 || c == ':';
  }
  return ipv6 ? "[" + nucleo + "]" : nucleo;
}

// Line breaks of any kind become CR LF, the only line end of a mail.
std::string MontarCorpo(const std::vector<std::string>& linhas) {
  std::string corpo;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (i > 0) corpo += "\r\n";
    const std::string linha = TextoExternoParaUtf8(linhas[i]);
    for (std::size_t k = 0; k < linha.size(); ++k) {
      if (linha[k] == '\r' || linha[k] == '\n') {
        if (linha[k] == '\r' && k + 1 < linha.size() && linha[k + 1] == '\n') ++k;
        corpo += "\r\n";
      } else {
        corpo += linha[k];
      }
    }
  }
  return corpo;
}

std::string TipoDoAnexo(const std::string& caminho) {
  const std::string nome = Minusculas(NomeDoArquivo(caminho));
  if (TerminaCom(nome, ".pdf")) return "application/pdf";
  if (TerminaCom(nome, ".xml")) return "application/xml";
  if (TerminaCom(nome, ".txt")) return "text/plain";
  return "application/octet-stream";
}

// The attachment's name as shown to the reader: the file name with nothing that could break
// out of its header parameter.
std::string NomeDoAnexo(const std::string& caminho) {
  std::string nome = TextoExternoParaUtf8(NomeDoArquivo(caminho));
  for (char& c : nome) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '"' || c == '\\') c = '_';
  }
  return nome;
}

// Connection failures are worth a pause before the next attempt: the words the socket layer
// uses for them, and libcurl's codes for the same cases.
bool FalhaDeConexao(CURLcode codigo, const std::string& mensagem) {
  for (const char* palavra : {"timed", "losed", "Socket"})
    if (mensagem.find(palavra) != std::string::npos) return true;
  switch (codigo) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SSL_CONNECT_ERROR:
      return true;
    default:
      return false;
  }
}

// The password never leaves in a message, plain or in the encodings of the login exchange.
std::string OcultarSenha(std::string mensagem, const std::string& usuario,
                         const std::string& senha) {
  if (senha.empty()) return mensagem;
  for (const std::string& segredo :
       {CodificarBase64(std::string(1, '\0') + usuario + std::string(1, '\0') + senha),
        CodificarBase64(senha), senha})
    mensagem = SubstituirTodos(std::move(mensagem), segredo, "****");
  return mensagem;
}

std::string JuntarEnderecos(const std::vector<TEnderecoEmail>& lista) {
  std::string texto;
  for (const TEnderecoEmail& e : lista)
    texto += (texto.empty() ? "" : ",\r\n ") + FormatarEndereco(e);
  return texto;
}

// Runs for every new TLS context of the transfer: the shared preparation (client certificate,
// extra trusted CAs).
CURLcode PrepararContextoCurl(CURL*, void* sslctx, void* parametro) {
  switch (PrepararContextoTls(static_cast<SSL_CTX*>(sslctx),
                              *static_cast<const TTlsCliente*>(parametro))) {
    case TFalhaTls::Nenhuma:
      return CURLE_OK;
    case TFalhaTls::CertificadoCliente:
      return CURLE_SSL_CERTPROBLEM;
    case TFalhaTls::ArquivoCA:
      break;
  }
  return CURLE_SSL_CACERT_BADFILE;
}

// The same TLS policy as every connection of the program: TLS 1.2 or newer, the server and its
// name verified against the system's hashed authorities folder plus the extra bundle. `tls` is
// read while the transfer runs: it must outlive it.
void ConfigurarTls(CURL* c, const TTlsCliente& tls) {
  Curl().easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  Curl().easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  Curl().easy_setopt(c, CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_2);
  const std::string autoridades = PastaAutoridadesSistema();  // libcurl keeps its own copy
  Curl().easy_setopt(c, CURLOPT_CAINFO, nullptr);
  Curl().easy_setopt(c, CURLOPT_CAPATH, autoridades.c_str());
  Curl().easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, PrepararContextoCurl);
  Curl().easy_setopt(c, CURLOPT_SSL_CTX_DATA, &tls);
}

void ConfigurarConexao(CURL* c, TSegurancaSmtp seguranca, const std::string& servidor, int porta,
                       const std::string& usuario, const std::string& senha,
                       const TTlsCliente& tls) {
  const std::string url =
      std::string(seguranca == TSegurancaSmtp::TLSImplicito ? "smtps" : "smtp") + "://" + servidor +
      ":" + std::to_string(porta);
  Curl().easy_setopt(c, CURLOPT_URL, url.c_str());
  Curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  Curl().easy_setopt(c, CURLOPT_PROXY, "");
  Curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  Curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kTempoConexaoSegundos);
  Curl().easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, kTempoRespostaSegundos);
  Curl().easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  Curl().easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kTempoRespostaSegundos);
  // STARTTLS is required, never skipped when the server does not offer it.
  Curl().easy_setopt(c, CURLOPT_USE_SSL,
                     seguranca == TSegurancaSmtp::Nenhuma ? static_cast<long>(CURLUSESSL_NONE)
                                                          : static_cast<long>(CURLUSESSL_ALL));
  ConfigurarTls(c, tls);
  // Credentials travel only inside TLS; on a plain session no login is tried.
  if (!usuario.empty() && seguranca != TSegurancaSmtp::Nenhuma) {
    Curl().easy_setopt(c, CURLOPT_USERNAME, usuario.c_str());
    Curl().easy_setopt(c, CURLOPT_PASSWORD, senha.c_str());
  }
}

// What the transfer reads while it runs.
struct TMensagemSmtp {
  Lista envelopePara;
  Lista cabecalhos;
  MimeCurl mime;
};

void MontarMensagem(CURL* c, TMensagemSmtp& m, const TEnderecoEmail& de,
                    const std::vector<TEnderecoEmail>& para, const std::string& assunto,
                    const std::vector<std::string>& corpo, const std::vector<std::string>& anexos) {
  Curl().easy_setopt(c, CURLOPT_MAIL_FROM, ("<" + de.Endereco + ">").c_str());
  for (const TEnderecoEmail& e : para) Acrescentar(m.envelopePara, "<" + e.Endereco + ">");
  Curl().easy_setopt(c, CURLOPT_MAIL_RCPT, m.envelopePara.get());

  Acrescentar(m.cabecalhos, "Date: " + DataCabecalhoEmail(std::time(nullptr)));
  Acrescentar(m.cabecalhos, "From: " + FormatarEndereco(de));
  Acrescentar(m.cabecalhos, "To: " + JuntarEnderecos(para));
  Acrescentar(m.cabecalhos, "Subject: " + CodificarCabecalho(assunto));
  Acrescentar(m.cabecalhos, "Message-ID: " + NovoIdentificadorMensagem(de.Endereco));
  Curl().easy_setopt(c, CURLOPT_HTTPHEADER, m.cabecalhos.get());

  m.mime.reset(Curl().mime_init(c));
  if (!m.mime) throw Erro("Memória insuficiente para montar o e-mail");
  const std::string texto = MontarCorpo(corpo);
  curl_mimepart* parte = Curl().mime_addpart(m.mime.get());
  Curl().mime_data(parte, texto.data(), texto.size());
  Curl().mime_type(parte, "text/plain; charset=UTF-8");
  Curl().mime_encoder(parte, "quoted-printable");
  for (const std::string& anexo : anexos) {
    if (!ArquivoExiste(anexo)) continue;
    parte = Curl().mime_addpart(m.mime.get());
    if (Curl().mime_filedata(parte, anexo.c_str()) != CURLE_OK)
      throw Erro("Não foi possível anexar o arquivo " + anexo);
    Curl().mime_filename(parte, NomeDoAnexo(anexo).c_str());
    Curl().mime_type(parte, TipoDoAnexo(anexo).c_str());
    Curl().mime_encoder(parte, "base64");
  }
  Curl().easy_setopt(c, CURLOPT_MIMEPOST, m.mime.get());
}

// libcurl connects and sends in one transfer, so the whole transfer is what is attempted again.
void Transferir(CURL* c, const std::string& usuario, const std::string& senha,
                std::chrono::milliseconds pausa) {
  char erro[CURL_ERROR_SIZE];
  Curl().easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
  std::string ultima;
  bool enviado = false;
  for (int tentativa = 1; tentativa <= kTentativas; ++tentativa) {
    erro[0] = '\0';
    const CURLcode r = Curl().easy_perform(c);
    enviado = r == CURLE_OK;
    if (enviado) break;
    ultima = erro[0] != '\0' ? std::string(erro) : std::string(Curl().easy_strerror(r));
    // Logging in again with refused credentials only risks locking the account.
    if (r == CURLE_LOGIN_DENIED) break;
    if (FalhaDeConexao(r, ultima) && tentativa < kTentativas) std::this_thread::sleep_for(pausa);
  }
  // The buffer lives on this stack only.
  Curl().easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
  if (!enviado) throw Erro("Falha no envio do e-mail: " + OcultarSenha(ultima, usuario, senha));
}

}  // namespace

TSegurancaSmtp EscolherSegurancaSmtp(bool ssl, bool tls, int porta) {
  if (ssl) return porta == 587 ? TSegurancaSmtp::TLSExplicito : TSegurancaSmtp::TLSImplicito;
  return tls ? TSegurancaSmtp::TLSExplicito : TSegurancaSmtp::Nenhuma;
}

void EnviarEmail(const std::string& usuario, const std::string& senha, bool tls,
                 const std::vector<std::string>& anexos, const std::vector<std::string>& corpo,
                 const std::string& destinatarios, const std::string& remetente,
                 const std::string& nomeRemetente, const std::string& assunto, bool ssl, int porta,
                 const std::string& host, const std::string& arquivoCA,
                 std::chrono::milliseconds pausa) {
  if (porta < 1 || porta > 65535) throw Erro("Porta SMTP inválida: " + std::to_string(porta));
  const std::string servidor = HostDaUrl(host);
  TEnderecoEmail de = LerEnderecoEmail(remetente, "remetente");
  if (!nomeRemetente.empty()) de.Nome = TextoExternoParaUtf8(nomeRemetente);
  const std::vector<TEnderecoEmail> para = LerDestinatarios(FiltrarDestinatarios(destinatarios));
  if (para.empty()) throw Erro("Nenhum destinatário válido para o e-mail");

  static const CURLcode iniciado = Curl().global_init(CURL_GLOBAL_DEFAULT);
  TMensagemSmtp mensagem;  // both outlive the handle that points into them
  const TTlsCliente tlsCliente{arquivoCA, nullptr};
  CurlPtr curl(iniciado == CURLE_OK ? Curl().easy_init() : nullptr);
  if (!curl) throw Erro("Não foi possível iniciar a biblioteca de envio de e-mail");
  ConfigurarConexao(curl.get(), EscolherSegurancaSmtp(ssl, tls, porta), servidor, porta, usuario,
                    senha, tlsCliente);
  MontarMensagem(curl.get(), mensagem, de, para, assunto, corpo, anexos);
  Transferir(curl.get(), usuario, senha, pausa);
}

}  // namespace zv
