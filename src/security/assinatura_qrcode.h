#pragma once
// The "sign" parameter of the QR code of a CT-e issued in contingency (EPEC, FS-DA): the access
// key signed RSA-SHA1 with the certificate that signs the CT-e, in Base64.
#include <string>

#include "security/certificado.h"

namespace zv {

// Raises zv::Erro when the certificate has no private key or the signature fails.
std::string AssinaturaDaChaveQRCode(const std::string& chave, const TCertificado& certificado);

}  // namespace zv
