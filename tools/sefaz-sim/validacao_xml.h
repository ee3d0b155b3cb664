#pragma once
// The checks of the authority that rest on the official schemas and on the XML signature, over
// the project's own schema validation and signature verification.
#include <string>

namespace zv::sim {

enum class ResultadoAssinatura {
  Valida,
  ForaDoPadrao,         // no signature, or it does not sign the expected element
  CertificadoInvalido,  // the certificate in KeyInfo is unusable or not issued by a trusted CA
  DifereDoCalculado,    // digest or signature value does not match
};

class ValidacaoXml {
 public:
  // `pastaSchemas` holds the official XSD files; `caConfiaveisPem` the CA certificates (PEM
  // text) that signing certificates must chain to.
  ValidacaoXml(std::string pastaSchemas, std::string caConfiaveisPem)
      : pasta_(std::move(pastaSchemas)), ca_(std::move(caConfiaveisPem)) {}

  // False with the validator's first complaint when the document does not follow the schema
  // file (a file of the schema folder). A schema that cannot be loaded raises zv::Erro.
  bool ValidarSchema(const std::string& xml, const std::string& arquivoXsd,
                     std::string& motivo) const;
  // The first element named `elemento` inside the document against the schema file.
  bool ValidarElemento(const std::string& xml, const std::string& elemento,
                       const std::string& arquivoXsd, std::string& motivo) const;
  // The road modal's part (the content of infModal) of a CT-e.
  bool ValidarModalRodoviario(const std::string& xml, std::string& motivo) const;

  // The enveloped signature, which must reference the element with Id `idAssinado`.
  ResultadoAssinatura VerificarAssinatura(const std::string& xml, const std::string& idAssinado,
                                          std::string& motivo) const;

 private:
  std::string pasta_;
  std::string ca_;
};

}  // namespace zv::sim
