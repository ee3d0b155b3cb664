#pragma once
// Helpers of the CT-e writer and reader tests: the official schema checks, signing with the test
// PKI, and reading a CT-e text back.
#include <memory>
#include <stdexcept>
#include <string>

#include "document/cte.h"
#include "document/cte_escritor.h"
#include "document/cte_leitor.h"
#include "security/assinatura.h"
#include "security/certificado.h"
#include "security/validacao_schema.h"
#include "support/pki.h"
#include "support/test_support.h"

namespace zvtest {

// "" when the CT-e is valid against cte_v4.00.xsd and, when it has one, its road modal against
// cteModalRodoviario_v4.00.xsd (the CT-e schema leaves infModal unchecked); else the reasons.
inline std::string ErrosDoCTe(const std::string& xml) {
  const std::string schemas = PastaBin() + "/Schemas";
  std::string erros, motivo;
  if (!zv::ValidarContraSchema(xml, motivo, schemas)) erros = motivo;
  if (!zv::ValidarModalRodoviario(xml, motivo, schemas)) erros += " [rodo] " + motivo;
  return erros;
}

// Signs a written CT-e with the test PKI's "empresa" certificate, as the component does.
inline std::string AssinarCTe(const std::string& xml) {
  static const auto certificado = [] {
    const PkiTeste& pki = Pki();
    return zv::TCertificado::DePkcs12(LerTexto(pki.Pfx("empresa")), pki.senha, "empresa");
  }();
  return zv::AssinarDocumento(zv::TVarianteAssinatura::vaCTe, xml, *certificado);
}

// A document read from a text as the component loads a file: a new CT-e filled by the reader.
inline std::unique_ptr<zv::TCTe> LerCTe(const std::string& xml, const std::string& tzd = "-03:00") {
  auto cte = std::make_unique<zv::TCTe>(tzd);
  zv::TCTeR leitor(*cte);
  leitor.Leitor.AbrirTexto(xml);
  leitor.LerXml();
  return cte;
}

}  // namespace zvtest
