/*
 * Builds client TLS contexts. NovoContextoTls sets the fixed policy on a fresh context, then
 * PrepararContextoTls adds the per-call certificate and the extra CAs. Any failure becomes a
 * TFalhaTls value, and the library's reason stays queued for the caller to drain.
 */
#include "webservices/tls_cliente.h"

#include <openssl/err.h>
#include <openssl/x509_vfy.h>

#include "platform/autoridades_sistema.h"

namespace zv {

TFalhaTls PrepararContextoTls(SSL_CTX* ctx, const TTlsCliente& tls) {
  if (tls.certificado) {
    X509* cert = tls.certificado->Certificado();
    EVP_PKEY* chave = tls.certificado->ChavePrivada();
    // The last check makes sure the key belongs to the certificate. A missing certificate or a
    // missing key counts as the same failure as a rejected one.
    if (!cert || !chave || SSL_CTX_use_certificate(ctx, cert) != 1 ||
        SSL_CTX_use_PrivateKey(ctx, chave) != 1 || SSL_CTX_check_private_key(ctx) != 1)
      return TFalhaTls::CertificadoCliente;
    for (X509* c : tls.certificado->Cadeia())
      if (SSL_CTX_add1_chain_cert(ctx, c) != 1) return TFalhaTls::CertificadoCliente;
  }
  if (!tls.arquivoCA.empty() &&
      X509_STORE_load_file(SSL_CTX_get_cert_store(ctx), tls.arquivoCA.c_str()) != 1)
    return TFalhaTls::ArquivoCA;
  return TFalhaTls::Nenhuma;
}

ContextoTlsPtr NovoContextoTls(const TTlsCliente& tls, TFalhaTls& falha) {
  falha = TFalhaTls::Nenhuma;
  ContextoTlsPtr ctx(SSL_CTX_new(TLS_client_method()));
  if (!ctx) return ctx;
  SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION);
  SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_options(ctx.get(), SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
  SSL_CTX_set_mode(ctx.get(), SSL_MODE_AUTO_RETRY);
  // Issuers are read from the hashed folder only when a chain needs them.
  SSL_CTX_load_verify_dir(ctx.get(), PastaAutoridadesSistema().c_str());
  // Clears earlier errors so that, after a failure, what the caller drains from the queue belongs
  // to this preparation.
  ERR_clear_error();
  falha = PrepararContextoTls(ctx.get(), tls);
  if (falha != TFalhaTls::Nenhuma) ctx.reset();
  return ctx;
}

}  // namespace zv
