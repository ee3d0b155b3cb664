#pragma once
// Who is calling: the CNPJ of the client certificate presented in the TLS handshake.
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <string>

namespace zv::sim {

// The CNPJ of an ICP-Brasil style certificate: the otherName 2.16.76.1.3.3 of the subject's
// alternative names, else the 14 characters after the last ":" of the common name ("NAME:CNPJ").
// Empty when the certificate carries none.
std::string CnpjDoCertificado(X509* certificado);

// The same for the peer certificate of a TLS connection (empty without one).
std::string CnpjDoCliente(const SSL* ssl);

}  // namespace zv::sim
