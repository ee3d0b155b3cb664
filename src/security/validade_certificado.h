#pragma once
// The check every signing command runs before its own work: the signing certificate must be
// found and still valid.
#include <functional>
#include <string>

#include "platform/data_hora.h"
#include "security/certificado.h"

namespace zv {

// Gives the signing certificate (the settings' cached one); raises when it cannot.
using ProvedorCertificado = std::function<CertificadoPtr()>;

// Empty when the certificate can be used; "ERR-Certificado encontra-se expirado!" when `agora`
// is past its end of validity; "ERR-Erro ao buscar a data de expiracao do certificado!" when it
// cannot be found or its validity cannot be read.
std::string MensagemValidadeCertificado(const ProvedorCertificado& provedor, TDateTime agora);
// Raises zv::Erro with that message when it is not empty.
void VerificarValidadeCertificado(const ProvedorCertificado& provedor, TDateTime agora);
void VerificarValidadeCertificado(const ProvedorCertificado& provedor);

}  // namespace zv
