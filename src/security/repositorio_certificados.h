#pragma once
// The certificate store the signing certificate is looked up in. The folder of PKCS#12 files is
// one kind; a token-backed store (PKCS#11) can be added beside it.
#include <string>
#include <vector>

#include "security/certificado.h"

namespace zv {

class IRepositorioCertificados {
 public:
  virtual ~IRepositorioCertificados() = default;
  // Every certificate that could be opened, in the store's order. Raises zv::Erro when the store
  // itself cannot be opened.
  virtual std::vector<CertificadoPtr> Certificados() = 0;
  // One message per entry that could not be opened (wrong password, corrupt file), for the
  // caller to tell why a certificate it looked for was not found.
  virtual std::vector<std::string> Falhas() = 0;
  // What the store is, for messages ("pasta /x/Certificados").
  virtual std::string Descricao() const = 0;
};

}  // namespace zv
