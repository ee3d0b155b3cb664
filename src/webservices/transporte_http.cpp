#include "webservices/transporte_http.h"

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <cstdlib>
#include <memory>

#include "platform/erro.h"
#include "platform/texto.h"
#include "platform/url_exibida.h"

namespace zv {

namespace {

// An answer larger than this is not an authority's answer; stop reading instead of filling
// memory.
constexpr std::size_t kTamanhoMaximoResposta = 64u * 1024u * 1024u;

struct Recepcao {
  std::string corpo;
  std::string linhaStatus;  // last "HTTP/x y text" line seen
  bool excedeu = false;
};

size_t ReceberCorpo(char* dados, size_t tamanho, size_t n, void* usuario) {
  auto* r = static_cast<Recepcao*>(usuario);
  const size_t total = tamanho * n;
  if (r->corpo.size() + total > kTamanhoMaximoResposta) {
    r->excedeu = true;
    return 0;
  }
  r->corpo.append(dados, total);
  return total;
}

size_t ReceberCabecalho(char* dados, size_t tamanho, size_t n, void* usuario) {
  auto* r = static_cast<Recepcao*>(usuario);
  const size_t total = tamanho * n;
  const std::string linha(dados, total);
  if (ComecaCom(linha, "HTTP/")) r->linhaStatus = Trim(linha);
  return total;
}

// "HTTP/1.1 404 Not Found" -> "Not Found".
std::string TextoDoStatus(const std::string& linhaStatus) {
  const std::size_t a = linhaStatus.find(' ');
  if (a == std::string::npos) return {};
  const std::size_t b = linhaStatus.find(' ', a + 1);
  return b == std::string::npos ? std::string() : Trim(linhaStatus.substr(b + 1));
}

std::string NomeDoCabecalho(const std::string& linha) {
  return Minusculas(Trim(linha.substr(0, linha.find(':'))));
}

// The TLS alerts a server sends when it does not accept the client's certificate.
bool AlertaDeCertificado(const std::string& causa) {
  for (const char* alerta : {"alert unknown ca", "alert bad certificate", "certificate required",
                             "alert certificate unknown", "alert certificate expired",
                             "alert certificate revoked", "alert unsupported certificate"})
    if (causa.find(alerta) != std::string::npos) return true;
  return false;
}

}  // namespace

THTTPReqResp::THTTPReqResp() {
  static const CURLcode iniciado = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (iniciado != CURLE_OK || !(curl_ = curl_easy_init()))
    throw Erro("Não foi possível iniciar a biblioteca de comunicação HTTP");
}

THTTPReqResp::~THTTPReqResp() {
  curl_easy_cleanup(curl_);
}

void THTTPReqResp::DefinirCabecalho(const std::string& nome, const std::string& valor) {
  const std::string chave = Minusculas(Trim(nome));
  std::erase_if(cabecalhos_, [&](const std::string& l) { return NomeDoCabecalho(l) == chave; });
  cabecalhos_.push_back(nome + ": " + valor);
}

void THTTPReqResp::DefinirCertificadoCliente(CertificadoPtr certificado) {
  tls_.certificado = std::move(certificado);
}

void THTTPReqResp::DefinirArquivoCA(const std::string& caminho) {
  tls_.arquivoCA = caminho;
}

void THTTPReqResp::DefinirProxy(const std::string& host, const std::string& porta,
                                const std::string& usuario, const std::string& senha) {
  proxyHost_ = host;
  proxyPorta_ = porta;
  proxyUsuario_ = usuario;
  proxySenha_ = senha;
}

void THTTPReqResp::DefinirTempos(long conexaoMs, long totalMs) {
  conexaoMs_ = conexaoMs;
  totalMs_ = totalMs;
}

int THTTPReqResp::Progresso(void* parametro, curl_off_t, curl_off_t baixado, curl_off_t enviar,
                            curl_off_t enviado) {
  auto* self = static_cast<THTTPReqResp*>(parametro);
  using namespace std::chrono;
  constexpr auto kIntervalo = seconds(15);
  const auto agora = steady_clock::now();
  if (!self->aguardando_) {
    if (enviar > 0 && enviado >= enviar && baixado == 0) {
      self->aguardando_ = true;
      self->inicioEspera_ = self->ultimoAviso_ = agora;
      self->OnProgresso("aguardando retorno do autorizador ...");
    }
  } else if (baixado == 0 && agora - self->ultimoAviso_ >= kIntervalo) {
    self->ultimoAviso_ = agora;
    self->OnProgresso("aguardando retorno do autorizador ... (" +
                      std::to_string(duration_cast<seconds>(agora - self->inicioEspera_).count()) +
                      " s)");
  }
  return 0;
}

std::string THTTPReqResp::MensagemDeFalha(int codigo, const std::string& detalhe) const {
  const std::string causa =
      detalhe.empty() ? curl_easy_strerror(static_cast<CURLcode>(codigo)) : detalhe;
  if (!Trim(proxyHost_).empty()) {
    const std::string proxy = UrlExibida(Trim(proxyHost_)) +
                              (Trim(proxyPorta_).empty() ? "" : ":" + Trim(proxyPorta_)) +
                              " (seção Proxy)";
    if (codigo == CURLE_COULDNT_RESOLVE_PROXY)
      return "Endereço não encontrado para o proxy " + proxy + " (" + causa + ")";
    if (codigo == CURLE_COULDNT_CONNECT)
      return "Não foi possível conectar ao proxy " + proxy + " para chegar a " + UrlExibida(URL) +
             " (" + causa + ")";
    if (codigo == CURLE_PROXY || causa.find("CONNECT") != std::string::npos)
      return "Não foi possível abrir o túnel para " + UrlExibida(URL) + " pelo proxy " + proxy +
             " (" + causa + ")";
  }
  switch (codigo) {
    case CURLE_OPERATION_TIMEDOUT:
      return "Tempo de espera esgotado na comunicação com " + UrlExibida(URL) + " (" + causa + ")";
    case CURLE_PEER_FAILED_VERIFICATION:
      return "Certificado do servidor " + UrlExibida(URL) +
             " não é confiável; a conexão foi recusada (confira a cadeia ICP-Brasil da chave "
             "ArquivoCA da seção WebService: " +
             causa + ")";
    case CURLE_SSL_CACERT_BADFILE:
      return "Não foi possível ler o arquivo de autoridades certificadoras \"" + tls_.arquivoCA +
             "\" (" + causa + ")";
    case CURLE_SSL_CERTPROBLEM:
      return "Não foi possível usar o certificado digital do cliente na conexão com " +
             UrlExibida(URL) + " (" + causa + ")";
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
      return "Endereço não encontrado na comunicação com " + UrlExibida(URL) + " (" + causa + ")";
    case CURLE_COULDNT_CONNECT:
      return "Não foi possível conectar a " + UrlExibida(URL) + " (" + causa + ")";
    case CURLE_GOT_NOTHING:
      return "O servidor " + UrlExibida(URL) + " encerrou a conexão sem responder";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      if (AlertaDeCertificado(causa))
        return "O servidor " + UrlExibida(URL) + " recusou o certificado digital do cliente (" +
               causa + ")";
      return "A conexão com " + UrlExibida(URL) + " foi interrompida (" + causa + ")";
    case CURLE_UNSUPPORTED_PROTOCOL:
      return "Endereço de WebService não usa HTTPS: " + UrlExibida(URL);
    default:
      return "Falha na comunicação com " + UrlExibida(URL) + " (" + causa + ")";
  }
}

std::string THTTPReqResp::Execute(const std::string& requisicao) {
  if (Trim(URL).empty())
    throw Erro(
        "Nenhum endereço de WebService definido para este serviço na UF, no ambiente e "
        "na forma de emissão configurados");
  curl_easy_reset(curl_);
  DefinirCabecalho("Content-Type", UseUTF8InHeader ? "text/xml; charset=utf-8" : "text/xml");
  DefinirCabecalho("SOAPAction", "\"" + SoapAction + "\"");
  // No "Expect: 100-continue" round trip before large bodies.
  DefinirCabecalho("Expect", "");
  if (OnBeforePost) OnBeforePost(*this, curl_);

  ListaCurl lista;
  for (const auto& c : cabecalhos_) {
    curl_slist* nova = curl_slist_append(lista.get(), c.c_str());
    if (!nova) throw Erro("Memória insuficiente para a requisição HTTP");
    lista.release();
    lista.reset(nova);
  }

  Recepcao recepcao;
  char erro[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl_, CURLOPT_URL, URL.c_str());
  curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl_, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(curl_, CURLOPT_POST, 1L);
  curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, requisicao.data());
  curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requisicao.size()));
  curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, lista.get());
  curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, ReceberCorpo);
  curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &recepcao);
  curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, ReceberCabecalho);
  curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &recepcao);
  curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, erro);
  curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, conexaoMs_);
  curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, totalMs_);
  ConfigurarTls(curl_, tls_);
  if (Trim(proxyHost_).empty()) {
    curl_easy_setopt(curl_, CURLOPT_PROXY, "");
  } else {
    const std::string proxy =
        Trim(proxyHost_) + (Trim(proxyPorta_).empty() ? "" : ":" + Trim(proxyPorta_));
    curl_easy_setopt(curl_, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(curl_, CURLOPT_NOPROXY, "");
    if (!proxyUsuario_.empty())
      curl_easy_setopt(curl_, CURLOPT_PROXYUSERNAME, proxyUsuario_.c_str());
    if (!proxySenha_.empty()) curl_easy_setopt(curl_, CURLOPT_PROXYPASSWORD, proxySenha_.c_str());
  }

  aguardando_ = false;
  if (OnProgresso) {
    curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, Progresso);
    curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
    OnProgresso("enviando ao autorizador " + UrlExibida(URL) + " ...");
  }

  const CURLcode r = curl_easy_perform(curl_);
  // The handle must not keep pointers to the locals above.
  curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, nullptr);
  if (recepcao.excedeu)
    throw Erro("Resposta grande demais recebida de " + UrlExibida(URL) +
               "; comunicação interrompida");
  if (r != CURLE_OK) throw Erro(MensagemDeFalha(r, Trim(erro)));

  long status = 0;
  curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 300 && status != 500)
    throw Erro("Erro HTTP " + std::to_string(status) + " (" + TextoDoStatus(recepcao.linhaStatus) +
               ") - " + UrlExibida(URL));
  return std::move(recepcao.corpo);
}

}  // namespace zv
