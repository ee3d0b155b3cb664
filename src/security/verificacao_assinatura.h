#pragma once
// Verification of an enveloped XML-DSig signature such as the signer produces (CT-e, events,
// cancellation and voiding requests): the signature value, the digest of the referenced element
// and, when CA certificates are given, the chain of the certificate carried in KeyInfo.
#include <string>

#include "security/certificado.h"

namespace zv {

struct TResultadoVerificacao {
  bool valida = false;
  // Why it is not valid (empty when valid).
  std::string motivo;
  // The Id the signature's Reference points at, without "#" ("CTe3525...", "ID110110...").
  std::string referencia;
  // The certificate from KeyInfo that verified the signature (no private key); null when the
  // verification did not get that far.
  CertificadoPtr certificado;
};

// Verifies the first Signature element of `xml`. With `caConfiaveisPem` (a PEM text holding one
// or more CA certificates, root and intermediates) the signer's certificate must chain to them
// and be within its validity; with an empty text only the signature is checked against the
// certificate the document carries. Only same-document references are followed, and a
// referenced Id that occurs more than once is refused. Never raises for a bad document.
TResultadoVerificacao VerificarAssinatura(const std::string& xml,
                                          const std::string& caConfiaveisPem);

}  // namespace zv
