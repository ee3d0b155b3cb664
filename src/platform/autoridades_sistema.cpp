/*
 * Gives OpenSSL's certificate-folder environment variable when set and not empty, else OpenSSL's
 * built-in folder.
 */
#include "platform/autoridades_sistema.h"

#include <openssl/x509.h>

#include <cstdlib>

namespace zv {

std::string PastaAutoridadesSistema() {
  const char* pasta = std::getenv(X509_get_default_cert_dir_env());
  return pasta && *pasta ? pasta : X509_get_default_cert_dir();
}

}  // namespace zv
