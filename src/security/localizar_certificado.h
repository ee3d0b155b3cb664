#pragma once
// Finds the signing certificate in the store: the configured serial number first, then the
// issuer's CNPJ in the certificate's subject, then the CNPJ's company root (first 8 digits).
// Expired certificates are passed over at every step.
#include <string>

#include "platform/data_hora.h"
#include "security/certificado.h"
#include "security/repositorio_certificados.h"

namespace zv {

// `numeroSerie` is compared after removing blanks and upper-casing; `cnpjEmitente` by its
// digits. Raises "Certificado Digital nao encontrado!" when no certificate fits; when entries
// of the store could not be opened (wrong password, corrupt file) their messages are raised
// instead, and an empty store says so, since either may hide the certificate looked for.
CertificadoPtr LocalizarCertificado(const std::string& numeroSerie, const std::string& cnpjEmitente,
                                    IRepositorioCertificados& repositorio, TDateTime agora);
CertificadoPtr LocalizarCertificado(const std::string& numeroSerie, const std::string& cnpjEmitente,
                                    IRepositorioCertificados& repositorio);

// The same over the folder store found from the settings (key Caminho and ArquivoSenha of
// section Certificado, see ResolverLocalRepositorio).
CertificadoPtr LocalizarCertificado(const std::string& numeroSerie, const std::string& cnpjEmitente,
                                    const std::string& caminho, const std::string& arquivoSenha);

}  // namespace zv
