#pragma once
// One certificate of the certificate store with its private key, as the signature, the TLS
// client and the validity check read it. Immutable once built; shared by the store's cache, the
// settings and whoever signs.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_hora.h"
#include "platform/ponteiro_c.h"

namespace zv {

class TCertificado {
 public:
  // Takes ownership of the certificate, the key (may be null: a certificate without key cannot
  // sign) and the chain certificates.
  TCertificado(X509* certificado, EVP_PKEY* chave, std::vector<X509*> cadeia, std::string origem);
  ~TCertificado();
  TCertificado(const TCertificado&) = delete;
  TCertificado& operator=(const TCertificado&) = delete;

  // Reads a PKCS#12 file's bytes. Raises zv::Erro naming `origem` (never the password) when the
  // password is wrong, the data is not PKCS#12 or it holds no certificate.
  static std::shared_ptr<const TCertificado> DePkcs12(std::string_view dados,
                                                      const std::string& senha,
                                                      const std::string& origem);

  // Serial number in upper-case hex, no separators.
  const std::string& NumeroSerie() const { return numeroSerie_; }
  // Distinguished names, most specific first: "CN=EMPRESA LTDA:11222333000181, OU=..., C=BR".
  const std::string& SubjectName() const { return subjectName_; }
  const std::string& IssuerName() const { return issuerName_; }
  // Validity period in local time.
  TDateTime ValidoDe() const { return validoDe_; }
  TDateTime ValidoAte() const { return validoAte_; }
  // Where it came from (the store's file), for messages.
  const std::string& Origem() const { return origem_; }

  // Borrowed handles, alive as long as this object.
  X509* Certificado() const { return certificado_.get(); }
  EVP_PKEY* ChavePrivada() const { return chave_.get(); }
  std::vector<X509*> Cadeia() const;

  std::string CertificadoDER() const;
  std::string CertificadoPEM() const;
  // Base64 of the DER on one line, as KeyInfo carries it.
  std::string CertificadoBase64() const;
  // The chain certificates, PEM, one after the other (empty when none).
  std::string CadeiaPEM() const;

 private:
  X509Ptr certificado_;
  ChavePtr chave_;
  std::vector<X509Ptr> cadeia_;
  std::string origem_;
  std::string numeroSerie_, subjectName_, issuerName_;
  TDateTime validoDe_ = 0, validoAte_ = 0;
};

using CertificadoPtr = std::shared_ptr<const TCertificado>;

}  // namespace zv
