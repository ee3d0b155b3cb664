// Validation against the official schemas: the CT-e, its road modal, the fallback to the older
// schema file and the reasons given for an invalid document.
#include "security/validacao_schema.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/erro.h"
#include "platform/texto.h"
#include "security/apoio_seguranca.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// The fixture with a stand-in signature (the schema checks its shape, not its value).
std::string CTeComAssinaturaFicticia() {
  return zv::SubstituirTodos(zvtest::Fixture("cte_assinatura.xml"), "</CTe>",
                             std::string(zvtest::kAssinaturaFicticia) + "</CTe>");
}

}  // namespace

TEST(ValidarContraSchema, ValidAndInvalidCTe) {
  const std::string valido = CTeComAssinaturaFicticia();
  std::string motivo = "x";
  EXPECT_TRUE(zv::ValidarContraSchema(valido, motivo, zvtest::PastaSchemas())) << motivo;
  EXPECT_EQ(motivo, "");

  // Two faults: each gives its own line of reasons.
  std::string invalido = zv::SubstituirTodos(valido, "<CFOP>5353</CFOP>", "<CFOP>53</CFOP>");
  invalido = zv::SubstituirTodos(invalido, "<natOp>PRESTACAO DE SERVICO DE TRANSPORTE</natOp>",
                                 "<natOp></natOp>");
  EXPECT_FALSE(zv::ValidarContraSchema(invalido, motivo, zvtest::PastaSchemas()));
  // Each line names the field and the schema file first, libxml2's reason after them, without
  // namespaces and with the long pattern cut.
  EXPECT_EQ(motivo.rfind("Campo CFOP recusado pelo schema cte_v4.00.xsd: [facet 'pattern'] The "
                         "value '53' is not accepted by the pattern '",
                         0),
            0u)
      << motivo;
  EXPECT_NE(motivo.find("\r\nCampo natOp recusado pelo schema cte_v4.00.xsd: "), std::string::npos)
      << motivo;
  EXPECT_EQ(motivo.find("{http"), std::string::npos) << motivo;

  // A date-time without its offset: the pattern of hundreds of characters is cut.
  EXPECT_FALSE(zv::ValidarContraSchema(
      zv::SubstituirTodos(valido, "2025-01-15T10:30:00-03:00", "2025-01-15T10:30:00"), motivo,
      zvtest::PastaSchemas()));
  EXPECT_EQ(motivo.rfind("Campo dhEmi recusado pelo schema cte_v4.00.xsd: [facet 'pattern'] The "
                         "value '2025-01-15T10:30:00' is not accepted by the pattern '",
                         0),
            0u)
      << motivo;
  EXPECT_LT(motivo.size(), 400u) << motivo;
  EXPECT_NE(motivo.find("...'."), std::string::npos) << motivo;

  // Unsigned: the schema requires the signature.
  EXPECT_FALSE(zv::ValidarContraSchema(zvtest::Fixture("cte_assinatura.xml"), motivo,
                                       zvtest::PastaSchemas()));
  EXPECT_EQ(motivo,
            "Campo CTe recusado pelo schema cte_v4.00.xsd: Missing child element(s). Expected is "
            "( Signature ).");

  // Not XML at all: invalid with the parser's reason, no exception.
  EXPECT_FALSE(zv::ValidarContraSchema("<CTe><infCte>", motivo, zvtest::PastaSchemas()));
  EXPECT_FALSE(motivo.empty());
}

TEST(ValidarContraSchema, ExternalEntitiesAreNotRead) {
  zvtest::PastaTemporaria pasta;
  zvtest::GravarTexto(pasta.Arquivo("segredo.txt"), "SEGREDO-LOCAL");
  const std::string xml = "<!DOCTYPE CTe [<!ENTITY x SYSTEM \"file://" +
                          pasta.Arquivo("segredo.txt") + "\">]>" +
                          zv::SubstituirTodos(CTeComAssinaturaFicticia(),
                                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "");
  const std::string comEntidade = zv::SubstituirTodos(xml, "<CFOP>5353</CFOP>", "<CFOP>&x;</CFOP>");
  std::string motivo;
  zv::ValidarContraSchema(comEntidade, motivo, zvtest::PastaSchemas());
  EXPECT_EQ(motivo.find("SEGREDO-LOCAL"), std::string::npos) << motivo;
}

TEST(ValidarContraSchema, OlderSchemaFileWhenTheCurrentOneIsAbsent) {
  zvtest::PastaTemporaria pasta;
  for (const auto& item : fs::directory_iterator(zvtest::PastaSchemas())) {
    if (item.path().filename() != "cte_v4.00.xsd") {
      fs::copy_file(item.path(), pasta.Arquivo(item.path().filename().string()));
    }
  }
  EXPECT_EQ(zvtest::MensagemDe([&] {
              std::string motivo;
              zv::ValidarContraSchema(CTeComAssinaturaFicticia(), motivo, pasta.Caminho());
            }),
            "Schema não encontrado: " + pasta.Arquivo("cte_v3.00.xsd"));

  // Only the 3.00 file (here the current content under the old name) is there: it is used.
  fs::copy_file(zvtest::PastaSchemas() + "/cte_v4.00.xsd", pasta.Arquivo("cte_v3.00.xsd"));
  std::string motivo;
  EXPECT_TRUE(zv::ValidarContraSchema(CTeComAssinaturaFicticia(), motivo, pasta.Caminho()))
      << motivo;
  EXPECT_FALSE(
      zv::ValidarContraSchema(zvtest::Fixture("cte_assinatura.xml"), motivo, pasta.Caminho()));
}

TEST(ValidarContraSchema, VoidingRequestUsesTheOlderVoidingSchema) {
  EXPECT_EQ(zvtest::MensagemDe([&] {
              std::string motivo;
              zv::ValidarContraSchema("<inutCTe/>", motivo, zvtest::PastaSchemas());
            }),
            "Schema não encontrado: " + zvtest::PastaSchemas() + "/inutCte_v3.00.xsd");
}

TEST(ValidarModalRodoviario, ChecksWhatTheMainSchemaLeavesOut) {
  const std::string valido = CTeComAssinaturaFicticia();
  std::string motivo = "x";
  EXPECT_TRUE(zv::ValidarModalRodoviario(valido, motivo, zvtest::PastaSchemas())) << motivo;
  EXPECT_EQ(motivo, "");

  const std::string rntrcRuim =
      zv::SubstituirTodos(valido, "<RNTRC>12345678</RNTRC>", "<RNTRC>ABC</RNTRC>");
  EXPECT_TRUE(zv::ValidarContraSchema(rntrcRuim, motivo, zvtest::PastaSchemas())) << motivo;
  EXPECT_FALSE(zv::ValidarModalRodoviario(rntrcRuim, motivo, zvtest::PastaSchemas()));
  EXPECT_NE(motivo.find("RNTRC"), std::string::npos) << motivo;

  const std::string outroModal = zv::SubstituirTodos(valido, "<rodo><RNTRC>12345678</RNTRC></rodo>",
                                                     "<aereo><nMinu>1</nMinu></aereo>");
  EXPECT_FALSE(zv::ValidarModalRodoviario(outroModal, motivo, zvtest::PastaSchemas()));
  EXPECT_EQ(motivo, "infModal não contém o grupo rodo");

  EXPECT_TRUE(zv::ValidarModalRodoviario("<CTe><infCte/></CTe>", motivo, zvtest::PastaSchemas()));
}

// The CT-e and its modal are checked against one grammar that includes both official files;
// each verdict and reason must be the one the CT-e file alone gives, whatever the root.
TEST(ValidarContraSchema, JointGrammarGivesTheCTeFilesOwnVerdicts) {
  const std::string valido = CTeComAssinaturaFicticia();
  const std::string arquivoCTe = zvtest::PastaSchemas() + "/cte_v4.00.xsd";
  const std::string casos[] = {
      valido,
      zv::SubstituirTodos(valido, "<CFOP>5353</CFOP>", "<CFOP>53</CFOP>"),
      zv::SubstituirTodos(valido, "<RNTRC>12345678</RNTRC>", "<RNTRC>ABC</RNTRC>"),
      zvtest::Fixture("cte_assinatura.xml"),
      // The modal's own root, with the CT-e's group named in a comment: not a CT-e.
      "<rodo xmlns=\"http://www.portalfiscal.inf.br/cte\"><!-- <infCte --><RNTRC>12345678</RNTRC>"
      "</rodo>",
  };
  for (const std::string& xml : casos) {
    std::string conjunto, sozinho;
    const bool a = zv::ValidarContraSchema(xml, conjunto, zvtest::PastaSchemas());
    const bool b = zv::ValidarContraArquivoSchema(xml, arquivoCTe, sozinho);
    EXPECT_EQ(a, b) << xml.substr(0, 80) << "\n" << conjunto << "\n" << sozinho;
    EXPECT_EQ(conjunto, sozinho);
  }
}
