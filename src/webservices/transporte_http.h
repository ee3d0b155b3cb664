#pragma once
// One HTTPS POST of a SOAP request, HTTP/1.1 over OpenSSL: client certificate from memory,
// server certificate and name verified (system trust store plus an optional extra CA bundle),
// optional proxy tunnel (CONNECT) with credentials, connection and whole-exchange time-outs. No
// redirect is followed and only HTTPS is spoken. Written on the TLS library the program loads
// anyway for signing, so that a process start pays for no general-purpose transfer library.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "security/certificado.h"
#include "webservices/falha_transporte.h"
#include "webservices/tls_cliente.h"

namespace zv {

class THTTPReqResp {
 public:
  THTTPReqResp() = default;
  THTTPReqResp(const THTTPReqResp&) = delete;
  THTTPReqResp& operator=(const THTTPReqResp&) = delete;

  std::string URL;
  // Sent as the SOAPAction header (quoted).
  std::string SoapAction;
  // Declares UTF-8 in the content type the transport sets by default.
  bool UseUTF8InHeader = false;
  // Runs right before the POST; whatever it raises ends the call.
  std::function<void(THTTPReqResp&)> OnBeforePost;
  // Short texts for a person waiting: when the request leaves, when it has been sent, and every
  // few seconds while the answer does not come.
  std::function<void(const std::string&)> OnProgresso;

  // A header line, replacing an earlier header of the same name (letter case ignored).
  void DefinirCabecalho(const std::string& nome, const std::string& valor);
  void DefinirCertificadoCliente(CertificadoPtr certificado);
  void DefinirArquivoCA(const std::string& caminho);
  // Empty host: direct connection, proxies of the environment ignored.
  void DefinirProxy(const std::string& host, const std::string& porta, const std::string& usuario,
                    const std::string& senha);
  void DefinirTempos(long conexaoMs, long totalMs);

  // Posts the text and returns the body of the answer. An answer with HTTP status below 300, or
  // 500 (a SOAP fault), is returned; any other status and every transport failure raise
  // zv::Erro with a clear Portuguese message.
  std::string Execute(const std::string& requisicao);

  // The header lines that will be sent (for inspection).
  const std::vector<std::string>& Cabecalhos() const { return cabecalhos_; }

 private:
  std::string Trocar(const std::string& requisicao);
  std::string MensagemDeFalha(const TErroTransporte& erro) const;

  std::vector<std::string> cabecalhos_;
  TTlsCliente tls_;
  std::string proxyHost_, proxyPorta_, proxyUsuario_, proxySenha_;
  long conexaoMs_ = 30000, totalMs_ = 120000;
};

}  // namespace zv
