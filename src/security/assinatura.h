#pragma once
// Enveloped XML-DSig signature (Canonical XML 1.0, RSA-SHA1, SHA-1 digest, the certificate in
// KeyInfo) of the documents sent to the authority: CT-e, cancellation and voiding requests
// (CT-e variant) and events (general variant).
#include <string>

#include "security/certificado.h"

namespace zv {

enum class TVarianteAssinatura {
  vaCTe,    // CT-e, legacy cancellation, number voiding
  vaGeral,  // events (and the other documents of the shared fiscal layer)
};

// Signs `xml` with the certificate's private key and returns the cleaned signed text. A text
// without "<Signature" first gets the signature template before its root end tag, referencing
// the first Id attribute found. Failures raise zv::Erro with the signer's messages ("Não
// encontrei inicio do URI: Id=", "Não foi possível carregar o arquivo: " + text, "Erro ao criar
// a chave do CSP.", "Assinatura Falhou.", ...), followed by the library's reason when it gave one.
std::string AssinarDocumento(TVarianteAssinatura variante, const std::string& xml,
                             const TCertificado& certificado);

// The text with the signature template inserted (the step before parsing), for a text that
// holds no "<Signature". Raises the three Id messages.
std::string InserirModeloAssinatura(TVarianteAssinatura variante, const std::string& xml);

// The cleaning applied to a signed document's text: every line break removed, every space after
// the first "<SignatureValue>" removed, only the last of several "<X509Certificate>" elements
// kept, and `declaracao` (the original's "<?xml ...?>", may be empty) restored in front.
std::string LimparXmlAssinado(std::string texto, const std::string& declaracao);

}  // namespace zv
