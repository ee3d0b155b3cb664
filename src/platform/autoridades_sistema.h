#pragma once
// Where a TLS client finds the system's trusted certificate authorities.
#include <string>

namespace zv {

// The hashed folder OpenSSL reads an issuer from only when a chain needs it (SSL_CERT_DIR, else
// OpenSSL's default folder). Preferred to the bundle file, which libcurl would otherwise parse
// whole, some 140 certificates, on every connection.
std::string PastaAutoridadesSistema();

}  // namespace zv
