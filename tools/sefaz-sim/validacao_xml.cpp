#include "validacao_xml.h"

#include "documento_xml.h"
#include "security/validacao_schema.h"
#include "security/verificacao_assinatura.h"
#include "security/xml_seguro.h"

namespace zv::sim {

namespace {

// The validator reports one reason per line; an answer has room for the first.
bool PrimeiraLinha(bool valido, std::string& motivo) {
  motivo = motivo.substr(0, motivo.find_first_of("\r\n"));
  return valido;
}

}  // namespace

bool ValidacaoXml::ValidarSchema(const std::string& xml, const std::string& arquivoXsd,
                                 std::string& motivo) const {
  return PrimeiraLinha(ValidarContraArquivoSchema(xml, pasta_ + "/" + arquivoXsd, motivo), motivo);
}

bool ValidacaoXml::ValidarElemento(const std::string& xml, const std::string& elemento,
                                   const std::string& arquivoXsd, std::string& motivo) const {
  return PrimeiraLinha(
      ValidarElementoContraSchema(xml, elemento, pasta_ + "/" + arquivoXsd, motivo), motivo);
}

// The CT-e schema takes any element inside infModal; the road modal's own schema checks it.
bool ValidacaoXml::ValidarModalRodoviario(const std::string& xml, std::string& motivo) const {
  motivo.clear();
  const DocumentoXml doc = LerXml(xml, false, &motivo);
  if (!doc) return PrimeiraLinha(false, motivo);
  xmlNodePtr infModal = Descendente(Raiz(doc), "infModal");
  if (!infModal) return true;
  xmlNodePtr modal = PrimeiroFilhoElemento(infModal);
  if (!modal || !NomeDoElemento(modal, "rodo")) {
    motivo = "infModal não contém o grupo rodo";
    return false;
  }
  // The CT-e schema has no other element named rodo: the first one is this one.
  return PrimeiraLinha(
      ValidarElementoContraSchema(xml, "rodo", pasta_ + "/cteModalRodoviario_v4.00.xsd", motivo),
      motivo);
}

ResultadoAssinatura ValidacaoXml::VerificarAssinatura(const std::string& xml,
                                                      const std::string& idAssinado,
                                                      std::string& motivo) const {
  const TResultadoVerificacao r = zv::VerificarAssinatura(xml, ca_);
  motivo = r.motivo;
  if (r.valida) {
    if (r.referencia == idAssinado) return ResultadoAssinatura::Valida;
    motivo = "A assinatura não referencia " + idAssinado;
    return ResultadoAssinatura::ForaDoPadrao;
  }
  // Without a certificate the verification stopped at KeyInfo (missing, or not trusted); with
  // one it got to compare digest and value.
  if (r.referencia.empty()) return ResultadoAssinatura::ForaDoPadrao;
  return r.certificado ? ResultadoAssinatura::DifereDoCalculado
                       : ResultadoAssinatura::CertificadoInvalido;
}

}  // namespace zv::sim
