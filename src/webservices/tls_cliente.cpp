#include "webservices/tls_cliente.h"

#include <openssl/ssl.h>

#include "platform/autoridades_sistema.h"

namespace zv {

namespace {

// Runs for every new TLS context: installs the client certificate and key held in memory and
// adds the extra trusted CAs to the verification store (the system's stay in use).
CURLcode PrepararContexto(CURL*, void* sslctx, void* parametro) {
  const auto& tls = *static_cast<const TTlsCliente*>(parametro);
  auto* ctx = static_cast<SSL_CTX*>(sslctx);
  if (tls.certificado) {
    X509* cert = tls.certificado->Certificado();
    EVP_PKEY* chave = tls.certificado->ChavePrivada();
    if (!cert || !chave || SSL_CTX_use_certificate(ctx, cert) != 1 ||
        SSL_CTX_use_PrivateKey(ctx, chave) != 1 || SSL_CTX_check_private_key(ctx) != 1)
      return CURLE_SSL_CERTPROBLEM;
    for (X509* c : tls.certificado->Cadeia())
      if (SSL_CTX_add1_chain_cert(ctx, c) != 1) return CURLE_SSL_CERTPROBLEM;
  }
  if (!tls.arquivoCA.empty() &&
      X509_STORE_load_file(SSL_CTX_get_cert_store(ctx), tls.arquivoCA.c_str()) != 1)
    return CURLE_SSL_CACERT_BADFILE;
  return CURLE_OK;
}

}  // namespace

void ConfigurarTls(CURL* curl, const TTlsCliente& tls) {
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_2);
  const std::string autoridades = PastaAutoridadesSistema();  // libcurl keeps its own copy
  curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(curl, CURLOPT_CAPATH, autoridades.c_str());
  curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, PrepararContexto);
  curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &tls);
}

}  // namespace zv
