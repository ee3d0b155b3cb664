#pragma once
// One HTTPS POST of a SOAP request with libcurl: client certificate from memory, server
// certificate verified (system trust store plus an optional extra CA bundle), optional proxy with
// credentials, connection and whole-exchange time-outs. No redirect is followed and only HTTPS
// is spoken.
#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "security/certificado.h"
#include "webservices/tls_cliente.h"

namespace zv {

class THTTPReqResp {
 public:
  THTTPReqResp();
  ~THTTPReqResp();
  THTTPReqResp(const THTTPReqResp&) = delete;
  THTTPReqResp& operator=(const THTTPReqResp&) = delete;

  std::string URL;
  // Sent as the SOAPAction header (quoted).
  std::string SoapAction;
  // Declares UTF-8 in the content type the transport sets by default.
  bool UseUTF8InHeader = false;
  // Runs right before the POST with the request handle; whatever it raises ends the call.
  std::function<void(THTTPReqResp&, CURL*)> OnBeforePost;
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
  static int Progresso(void* parametro, curl_off_t baixar, curl_off_t baixado, curl_off_t enviar,
                       curl_off_t enviado);
  std::string MensagemDeFalha(int codigo, const std::string& detalhe) const;

  CURL* curl_ = nullptr;
  std::vector<std::string> cabecalhos_;
  TTlsCliente tls_;
  std::string proxyHost_, proxyPorta_, proxyUsuario_, proxySenha_;
  long conexaoMs_ = 30000, totalMs_ = 120000;
  // While the answer is awaited: since when, and when the last line was given.
  bool aguardando_ = false;
  std::chrono::steady_clock::time_point inicioEspera_, ultimoAviso_;
};

}  // namespace zv
