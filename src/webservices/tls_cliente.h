#pragma once
// The TLS of every connection the program opens (the authorities' web services and the mail
// server), in one place: TLS 1.2 or newer, the server verified, name included, against the
// system's authorities plus an optional extra bundle, and an optional client certificate held in
// memory.
#include <openssl/ssl.h>

#include <string>

#include "platform/ponteiro_c.h"
#include "security/certificado.h"

namespace zv {

using ContextoTlsPtr = PonteiroC<SSL_CTX, SSL_CTX_free>;

struct TTlsCliente {
  std::string arquivoCA;       // extra trusted CA bundle (PEM); empty: the system's only
  CertificadoPtr certificado;  // client certificate with its key; null: none
};

// What could not be put into a context.
enum class TFalhaTls { Nenhuma, CertificadoCliente, ArquivoCA };

// Installs the client certificate, its chain and key, and adds the extra trusted CAs to the
// context's verification store (the system's stay in use). The TLS library's reason stays in
// its error queue.
TFalhaTls PrepararContextoTls(SSL_CTX* ctx, const TTlsCliente& tls);

// A client context with the whole policy: TLS 1.2 at least, the peer verified against the
// system's hashed authorities folder and the extra bundle, the client certificate. Null, with
// `falha` set, when the certificate or the bundle cannot be used.
ContextoTlsPtr NovoContextoTls(const TTlsCliente& tls, TFalhaTls& falha);

}  // namespace zv
