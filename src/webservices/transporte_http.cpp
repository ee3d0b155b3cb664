/*
 * Performs one HTTPS POST by hand. Execute sets the fixed SOAP headers and runs the OnBeforePost
 * hook. Trocar then parses the target and proxy addresses, builds the TLS context, opens either a
 * direct connection or a CONNECT tunnel, starts TLS with the target's host, writes the request
 * head and body, and reads the answer. Transport failures travel as TErroTransporte, and
 * MensagemDeFalha turns each one into a Portuguese message naming the address and, where it
 * matters, the proxy settings.
 */
#include "webservices/transporte_http.h"

#include <openssl/err.h>

#include <charconv>

#include "platform/erro.h"
#include "platform/texto.h"
#include "platform/url_exibida.h"
#include "webservices/conexao_tls.h"
#include "webservices/resposta_http.h"

namespace zv {

namespace {

std::string NomeDoCabecalho(const std::string& linha) {
  // The name is the text before the first colon, trimmed and lower-cased. A line without a colon
  // yields the whole line, so "Accept" and "accept: x" share the name "accept".
  return Minusculas(Trim(linha.substr(0, linha.find(':'))));
}

// The TLS alerts a server sends when it does not accept the client's certificate.
bool AlertaDeCertificado(const std::string& causa) {
  // A plain substring search in the library's reason text, so each phrase must match its letter
  // case exactly.
  for (const char* alerta : {"alert unknown ca", "alert bad certificate", "certificate required",
                             "alert certificate unknown", "alert certificate expired",
                             "alert certificate revoked", "alert unsupported certificate"})
    if (causa.find(alerta) != std::string::npos) return true;
  return false;
}

// "%41" -> "A", as user information in an address is written.
std::string DecodificarPercentual(const std::string& texto) {
  std::string r;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    unsigned valor = 0;
    // Decodes only when two characters follow the percent sign and both are read as hex digits;
    // otherwise the percent is copied as it is. "a%41b" gives "aAb", while "%zz" and a trailing
    // "%4" stay unchanged.
    if (texto[i] == '%' && i + 2 < texto.size() &&
        std::from_chars(texto.data() + i + 1, texto.data() + i + 3, valor, 16).ptr ==
            texto.data() + i + 3) {
      r += static_cast<char>(valor);
      i += 2;
    } else {
      r += texto[i];
    }
  }
  return r;
}

// An address split: "[scheme://][user[:password]@]host[:port][/path]".
struct TEndereco {
  std::string esquema;       // lower case, empty when not written
  bool credenciais = false;  // "user[:password]@" was written
  std::string usuario, senha;
  std::string host;   // without brackets
  // Holds the default port passed to LerEndereco until a valid written port replaces it.
  std::string porta;  // always set
  std::string caminho;
  // True when the port, written or not, equals the default passed in.
  bool portaPadrao = true;

  std::string HostEntreColchetes() const {
    // A host holding a colon is an IPv6 literal and gets its brackets back: "::1" becomes "[::1]".
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
  }
  // As the Host header names it: the port only when it is not the default one.
  std::string Autoridade() const {
    return portaPadrao ? HostEntreColchetes() : HostEntreColchetes() + ":" + porta;
  }
  // As CONNECT names it.
  std::string AutoridadeComPorta() const { return HostEntreColchetes() + ":" + porta; }
};

// False when the host or the port is not usable.
bool LerEndereco(const std::string& texto, const std::string& portaPadrao, TEndereco& e) {
  std::string resto = texto;
  // A scheme is taken only when "://" is present; otherwise the whole text is authority plus path.
  if (const std::size_t p = resto.find("://"); p != std::string::npos) {
    e.esquema = Minusculas(resto.substr(0, p));
    resto = resto.substr(p + 3);
  }
  // The authority ends at the first '/', '?' or '#'. For "h?x=1" the authority is "h" and the path
  // becomes "/?x=1" once the missing slash is added below.
  const std::size_t fim = resto.find_first_of("/?#");
  std::string autoridade = resto.substr(0, fim);
  e.caminho = fim == std::string::npos ? "/" : resto.substr(fim);
  if (e.caminho[0] != '/') e.caminho = "/" + e.caminho;
  // The last '@' ends the credentials, so an '@' in the password survives: "u:p@ss@h" gives user
  // "u", password "p@ss" and host "h".
  if (const std::size_t arroba = autoridade.rfind('@'); arroba != std::string::npos) {
    e.credenciais = true;
    const std::string credenciais = autoridade.substr(0, arroba);
    // The first colon splits user from password, so a user name can only hold ':' when it is
    // percent-encoded.
    const std::size_t doisPontos = credenciais.find(':');
    e.usuario = DecodificarPercentual(credenciais.substr(0, doisPontos));
    if (doisPontos != std::string::npos)
      e.senha = DecodificarPercentual(credenciais.substr(doisPontos + 1));
    autoridade = autoridade.substr(arroba + 1);
  }
  e.porta = portaPadrao;
  std::string porta;
  // For a bracketed host, only ":port" may follow the closing bracket; anything else rejects the
  // address.
  if (!autoridade.empty() && autoridade[0] == '[') {
    const std::size_t fecha = autoridade.find(']');
    if (fecha == std::string::npos) return false;
    e.host = autoridade.substr(1, fecha - 1);
    const std::string depois = autoridade.substr(fecha + 1);
    if (!depois.empty()) {
      if (depois[0] != ':') return false;
      porta = depois.substr(1);
    }
  } else {
    // Without brackets the first colon starts the port. An unbracketed IPv6 address such as "::1"
    // leaves an empty host and is rejected.
    const std::size_t doisPontos = autoridade.find(':');
    e.host = autoridade.substr(0, doisPontos);
    if (doisPontos != std::string::npos) porta = autoridade.substr(doisPontos + 1);
  }
  if (!porta.empty()) {
    int numero = 0;
    const auto r = std::from_chars(porta.data(), porta.data() + porta.size(), numero);
    // The port must be all digits in 1..65535. Re-formatting normalises it, so "0443" becomes
    // "443" and then counts as the default port.
    if (r.ec != std::errc() || r.ptr != porta.data() + porta.size() || numero <= 0 ||
        numero > 65535)
      return false;
    e.porta = std::to_string(numero);
  }
  e.portaPadrao = e.porta == portaPadrao;
  return !e.host.empty();
}

}  // namespace

void THTTPReqResp::DefinirCabecalho(const std::string& nome, const std::string& valor) {
  const std::string chave = Minusculas(Trim(nome));
  // Every earlier line with the same name is removed before appending. Each name therefore appears
  // once, and a replaced header moves to the end of the list.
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

std::string THTTPReqResp::MensagemDeFalha(const TErroTransporte& erro) const {
  const std::string& causa = erro.causa;
  const std::string url = UrlExibida(URL);
  // With a proxy configured, failures tied to the proxy name it as the settings wrote it. Without
  // one, the proxy cases fall through to the direct messages below.
  if (!Trim(proxyHost_).empty()) {
    const std::string proxy = UrlExibida(Trim(proxyHost_)) +
                              (Trim(proxyPorta_).empty() ? "" : ":" + Trim(proxyPorta_)) +
                              " (seção Proxy)";
    switch (erro.falha) {
      case TFalhaTransporte::ResolverProxy:
        return "Endereço não encontrado para o proxy " + proxy + " (" + causa + ")";
      case TFalhaTransporte::ConectarProxy:
        return "Não foi possível conectar ao proxy " + proxy + " para chegar a " + url + " (" +
               causa + ")";
      case TFalhaTransporte::Tunel:
        return "Não foi possível abrir o túnel para " + url + " pelo proxy " + proxy + " (" +
               causa + ")";
      default:
        break;
    }
  }
  switch (erro.falha) {
    case TFalhaTransporte::Endereco:
      return "Endereço de WebService não usa HTTPS: " + url;
    case TFalhaTransporte::Tempo:
      return "Tempo de espera esgotado na comunicação com " + url + " (" + causa + ")";
    case TFalhaTransporte::ServidorRecusado:
      return "Certificado do servidor " + url +
             " não é confiável; a conexão foi recusada (confira a cadeia ICP-Brasil da chave "
             "ArquivoCA da seção WebService: " +
             causa + ")";
    case TFalhaTransporte::ArquivoCA:
      return "Não foi possível ler o arquivo de autoridades certificadoras \"" + tls_.arquivoCA +
             "\" (" + causa + ")";
    case TFalhaTransporte::CertificadoCliente:
      return "Não foi possível usar o certificado digital do cliente na conexão com " + url + " (" +
             causa + ")";
    case TFalhaTransporte::Resolver:
    case TFalhaTransporte::ResolverProxy:
      return "Endereço não encontrado na comunicação com " + url + " (" + causa + ")";
    case TFalhaTransporte::Conectar:
    case TFalhaTransporte::ConectarProxy:
      return "Não foi possível conectar a " + url + " (" + causa + ")";
    case TFalhaTransporte::NadaRecebido:
      return "O servidor " + url + " encerrou a conexão sem responder";
    case TFalhaTransporte::Interrompida:
      // An interruption whose reason is a certificate alert is reported as the server refusing the
      // client certificate.
      if (AlertaDeCertificado(causa))
        return "O servidor " + url + " recusou o certificado digital do cliente (" + causa + ")";
      return "A conexão com " + url + " foi interrompida (" + causa + ")";
    case TFalhaTransporte::Excedeu:
      return "Resposta grande demais recebida de " + url + "; comunicação interrompida";
    // A tunnel failure with no proxy configured gets the generic message below.
    case TFalhaTransporte::Tunel:
      break;
  }
  return "Falha na comunicação com " + url + " (" + causa + ")";
}

// The exchange itself; every failure raises TErroTransporte.
std::string THTTPReqResp::Trocar(const std::string& requisicao) {
  const std::string url = Trim(URL);
  TEndereco destino;
  // Only the https scheme passes, compared without letter case on the first eight characters.
  if (Minusculas(url.substr(0, 8)) != "https://") FalharTransporte(TFalhaTransporte::Endereco, "");
  // Credentials are never sent in an authority's address.
  if (!LerEndereco(url, "443", destino) || destino.credenciais)
    FalharTransporte(TFalhaTransporte::Resolver, "URL rejected: Bad hostname or port");

  // The proxy as libcurl took it: "host", "host:port" or "http://[user:password@]host[:port]",
  // port 1080 when none is given; the settings' user and password win over the address's.
  const std::string proxyHost = Trim(proxyHost_);
  const std::string proxyPorta = Trim(proxyPorta_);
  TEndereco proxy;
  if (!proxyHost.empty()) {
    // The proxy text is rebuilt from the two settings: host "proxy" with port "3128" gives
    // "proxy:3128". A host that already carries a port, "h:8080" plus "3128", becomes
    // "h:8080:3128", whose port does not parse, so it is rejected.
    const std::string texto = proxyHost + (proxyPorta.empty() ? "" : ":" + proxyPorta);
    if (!LerEndereco(texto, "1080", proxy))
      FalharTransporte(TFalhaTransporte::ResolverProxy,
                       "Could not resolve proxy: " + UrlExibida(texto));
    // Only a plain-http proxy, or one written without a scheme, can carry the CONNECT.
    if (!proxy.esquema.empty() && proxy.esquema != "http")
      FalharTransporte(TFalhaTransporte::Tunel, "proxy scheme not supported: " + proxy.esquema);
    // If either setting is non-empty, both replace the address's credentials. A user set alone
    // therefore also clears a password written in the address.
    if (!proxyUsuario_.empty() || !proxySenha_.empty()) {
      proxy.usuario = proxyUsuario_;
      proxy.senha = proxySenha_;
    }
  }

  TConexaoTls conexao(conexaoMs_, totalMs_);
  TFalhaTls falhaTls;
  const ContextoTlsPtr ctx = NovoContextoTls(tls_, falhaTls);
  if (!ctx) {
    unsigned long e;
    std::string causa;
    // Drains the whole queue, keeping the reason of the last error that has one, so the queue is
    // left empty for the next call.
    while ((e = ERR_get_error()) != 0)
      if (const char* r = ERR_reason_error_string(e)) causa = r;
    // Only a CA bundle failure is told apart; every other context failure is reported as a
    // client-certificate failure.
    if (falhaTls == TFalhaTls::ArquivoCA)
      FalharTransporte(TFalhaTransporte::ArquivoCA,
                       causa.empty() ? "error setting certificate file" : causa);
    FalharTransporte(TFalhaTransporte::CertificadoCliente,
                     causa.empty() ? "unable to use client certificate" : causa);
  }

  if (OnProgresso) OnProgresso("enviando ao autorizador " + UrlExibida(URL) + " ...");
  if (proxyHost.empty()) {
    conexao.Abrir(destino.host, destino.porta, false);
  } else {
    // Through a proxy the socket goes to the proxy, and CONNECT always names the target with its
    // port, for example "host:443".
    conexao.Abrir(proxy.host, proxy.porta, true);
    conexao.Tunel(destino.AutoridadeComPorta(), proxy.usuario, proxy.senha);
  }
  // TLS starts with the target's host even through a proxy: the tunnel only relays bytes, so the
  // session is with the authority.
  conexao.IniciarTls(ctx.get(), destino.host);

  // The Host header leaves out port 443 and writes any other port, for example "host:8443".
  std::string cabeca = "POST " + destino.caminho + " HTTP/1.1\r\nHost: " + destino.Autoridade() +
                       "\r\nAccept: */*\r\n";
  for (const std::string& c : cabecalhos_) {
    // A header set to nothing is one not sent; the framing is the transport's own.
    const std::size_t doisPontos = c.find(':');
    const std::string nome = NomeDoCabecalho(c);
    // Skipped lines are those with no colon, those with an empty value (this is how the empty
    // Expect header is suppressed), the framing and Host headers written here, and any line
    // holding CR or LF, which would otherwise smuggle in extra header lines.
    if (doisPontos == std::string::npos || Trim(c.substr(doisPontos + 1)).empty() ||
        nome == "content-length" || nome == "host" || nome == "transfer-encoding" ||
        c.find_first_of("\r\n") != std::string::npos)
      continue;
    cabeca += c + "\r\n";
  }
  // The length is the body's size in bytes. The blank line after it ends the head.
  cabeca += "Content-Length: " + std::to_string(requisicao.size()) + "\r\n\r\n";
  conexao.Enviar(cabeca);
  conexao.Enviar(requisicao);

  if (OnProgresso) OnProgresso("aguardando retorno do autorizador ...");
  const auto inicioEspera = TConexaoTls::Relogio::now();
  // Passed to every receive. It reports whole seconds since the request was sent, and only while
  // no byte of the answer has arrived.
  const std::function<void()> aviso = [&] {
    if (!OnProgresso || conexao.Recebidos() > 0) return;
    const auto s =
        std::chrono::duration_cast<std::chrono::seconds>(TConexaoTls::Relogio::now() - inicioEspera)
            .count();
    OnProgresso("aguardando retorno do autorizador ... (" + std::to_string(s) + " s)");
  };
  TRespostaHttp resposta =
      LerRespostaHttp([&](char* buf, std::size_t max) { return conexao.Receber(buf, max, aviso); });
  // Statuses below 300 pass, and so does 500, because SOAP faults arrive with it. A redirect
  // raises, since none is followed.
  if (resposta.status >= 300 && resposta.status != 500)
    throw Erro("Erro HTTP " + std::to_string(resposta.status) + " (" +
               TextoDoStatus(resposta.linhaStatus) + ") - " + UrlExibida(URL));
  return std::move(resposta.corpo);
}

std::string THTTPReqResp::Execute(const std::string& requisicao) {
  if (Trim(URL).empty())
    throw Erro(
        "Nenhum endereço de WebService definido para este serviço na UF, no ambiente e "
        "na forma de emissão configurados");
  DefinirCabecalho("Content-Type", UseUTF8InHeader ? "text/xml; charset=utf-8" : "text/xml");
  DefinirCabecalho("SOAPAction", "\"" + SoapAction + "\"");
  // No "Expect: 100-continue" round trip before large bodies.
  DefinirCabecalho("Expect", "");
  // The hook runs after the defaults above, so a header it sets replaces them. It is outside the
  // try, so whatever it raises reaches the caller unchanged.
  if (OnBeforePost) OnBeforePost(*this);
  try {
    return Trocar(requisicao);
  } catch (const TErroTransporte& e) {
    // Only transport failures are reworded. The error raised for an HTTP status already carries
    // its own message and passes as it is.
    throw Erro(MensagemDeFalha(e));
  }
}

}  // namespace zv
