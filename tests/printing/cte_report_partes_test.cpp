// Values of the party connections: masks, address lines, the logo and RNTRC of the issuer, the
// payer and the shipper/receiver pair.
#include <gtest/gtest.h>

#include "printing/cte_impressao.h"
#include "printing/cte_report.h"

namespace {

// Each test reads one party connection; Logotipo is set on the module because the issuer
// connection reports it.
class Partes : public ::testing::Test {
 protected:
  void SetUp() override {
    cte_ = zvtest::CriarCTeImpressao();
    modulo_.Documento = cte_.get();
    modulo_.Logotipo = "/logos/empresa.png";
  }
  // Besides requiring exactly one row, the column count must equal the map's size, so a column
  // added to the connection fails the test until it is listed here.
  void Conferir(const std::string& conexao, const std::map<std::string, std::string>& esperado) {
    const auto lidos = zvtest::Ler(modulo_, conexao);
    ASSERT_EQ(lidos.linhas, 1);
    ASSERT_EQ(lidos.colunas.size(), esperado.size()) << "every column checked";
    for (const auto& [coluna, valor] : esperado) EXPECT_EQ(lidos.Texto(0, coluna), valor) << coluna;
  }

  std::unique_ptr<zv::TCTe> cte_;
  zv::TdmCTeReport modulo_;
};

// A 10-digit phone is masked as (48)3222-1000. Unlike the other parties, the issuer's end_desc
// adds the CEP and the city with its state. cMun is empty.
TEST_F(Partes, Emitente) {
  cte_->Emit.EnderEmit.fone = "4832221000";
  Conferir(
      "rvccCTe_emit",
      {{"CNPJ", "11.222.333/0001-81"},
       {"IE", "255123456"},
       {"xNome", "TRANSPORTADORA EXEMPLO LTDA"},
       {"xLgr", "RUA DAS FLORES"},
       {"nro", "5"},
       {"xCpl", "SALA 2"},
       {"xBairro", "CENTRO"},
       {"cMun", ""},
       {"xMun", "FLORIANOPOLIS"},
       {"CEP", "88010-000"},
       {"UF", "SC"},
       {"xPais", "BRASIL"},
       {"fone", "(48)3222-1000"},
       {"end_desc", "RUA DAS FLORES, 5 - SALA 2 - CENTRO - CEP 88010-000 - FLORIANOPOLIS (SC)"},
       {"logotipo", "/logos/empresa.png"},
       {"RNTRC", "12345678"}});
}

// A complement that is only spaces is dropped together with its separator, so no empty "- -"
// segment is printed.
TEST_F(Partes, EmitenteSemComplemento) {
  cte_->Emit.EnderEmit.xCpl = "  ";
  EXPECT_EQ(zvtest::Ler(modulo_, "rvccCTe_emit").Texto(0, "end_desc"),
            "RUA DAS FLORES, 5 - CENTRO - CEP 88010-000 - FLORIANOPOLIS (SC)");
}

TEST_F(Partes, Remetente) {
  // The xBairro column keeps the padded value as given, while end_desc trims it to "CENTRO".
  cte_->Rem.EnderReme.xBairro = "  CENTRO  ";
  Conferir("rvccCTe_rem", {{"CNPJ", "11.444.777/0001-61"},
                           {"IE", "254987654"},
                           {"xNome", zvtest::kNomeHomologacao},
                           {"fone", "(48)3333-4444"},
                           {"xLgr", "RUA DO COMERCIO"},
                           {"nro", "100"},
                           {"xCpl", "SALA 2"},
                           {"xBairro", "  CENTRO  "},
                           {"cMun", ""},
                           {"xMun", "FLORIANOPOLIS"},
                           {"CEP", "88020-000"},
                           {"UF", "SC"},
                           {"xPais", "BRASIL"},
                           {"end_desc", "RUA DO COMERCIO, 100 - SALA 2 - CENTRO"}});
}

// The CEP keeps its leading zero as 01310-100, and an empty complement is left out of end_desc.
TEST_F(Partes, DestinatarioComZonaFrancaECEPComZeroAEsquerda) {
  cte_->Dest.EnderDest.xCpl = "";
  Conferir("rvccCTe_dest", {{"CNPJ", "33.000.167/0001-01"},
                            {"IE", "110.042.490.114"},
                            {"ISUF", "123456789"},
                            {"xNome", zvtest::kNomeHomologacao},
                            {"fone", "(11)3333-7777"},
                            {"xLgr", "AVENIDA PAULISTA"},
                            {"nro", "1000"},
                            {"xCpl", ""},
                            {"xBairro", "CENTRO"},
                            {"cMun", ""},
                            {"xMun", "SAO PAULO"},
                            {"CEP", "01310-100"},
                            {"UF", "SP"},
                            {"xPais", "BRASIL"},
                            {"end_desc", "AVENIDA PAULISTA, 1000 - CENTRO"}});
}

// The payer's document comes from Toma4.CNPJCPF with the CNPJ mask; an 11-digit phone gets a dot
// after its first digit, (48)9.8765-4321.
TEST_F(Partes, TomadorDoToma4UsaXNum) {
  cte_->Ide.Toma4.CNPJCPF = "11222333000262";
  cte_->Ide.Toma4.fone = "48987654321";
  Conferir("rvccCTe_tom", {{"CNPJ", "11.222.333/0002-62"},
                           {"IE", "253123456"},
                           {"ISUF", ""},
                           {"xNome", zvtest::kNomeHomologacao},
                           {"fone", "(48)9.8765-4321"},
                           {"xLgr", "AVENIDA BEIRA MAR"},
                           {"nro", "12"},
                           {"xCpl", "BLOCO A"},
                           {"xBairro", "CENTRO"},
                           {"cMun", ""},
                           {"xMun", "FLORIANOPOLIS"},
                           {"CEP", "88015-000"},
                           {"UF", "SC"},
                           {"xPais", "BRASIL"},
                           {"end_desc", "AVENIDA BEIRA MAR, 12 - BLOCO A - CENTRO"}});
}

// The country as the address names it; a Brazilian state's address that names none is in Brazil,
// a foreign one that names none stays blank.
TEST_F(Partes, PaisDoEndereco) {
  // An empty xPais gives BRASIL for a state code whatever cPais is, even 0. A foreign address
  // ("EX") with a code but no name stays blank. A given name is trimmed and keeps its case.
  const struct {
    std::string UF, xPais;
    int cPais;
    std::string esperado;
  } casos[] = {{"SC", "", 1058, "BRASIL"},
               {"SC", "", 0, "BRASIL"},
               {"EX", " ARGENTINA ", 639, "ARGENTINA"},
               {"EX", "", 639, ""},
               {"SP", "Brasil", 1058, "Brasil"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.UF + "/" + c.xPais);
    cte_->Dest.EnderDest.UF = c.UF;
    cte_->Dest.EnderDest.xPais = c.xPais;
    cte_->Dest.EnderDest.cPais = c.cPais;
    // Copies only the TEndereco part of the destination's address into the receiver, so both
    // connections are checked against the same case.
    static_cast<zv::TEndereco&>(cte_->Receb->EnderReceb) = cte_->Dest.EnderDest;
    EXPECT_EQ(zvtest::Ler(modulo_, "rvccCTe_dest").Texto(0, "xPais"), c.esperado);
    EXPECT_EQ(zvtest::Ler(modulo_, "rvccCTe_rec_exp").Texto(0, "rec_xPais"), c.esperado);
  }
}

TEST_F(Partes, ExpedidorERecebedor) {
  // An 11-digit sender document gets the CPF mask, and the receiver's IE prints as "ISENTO".
  const auto lidos = zvtest::Ler(modulo_, "rvccCTe_rec_exp");
  ASSERT_EQ(lidos.linhas, 1);
  EXPECT_EQ(lidos.Texto(0, "exp_CNPJ"), "111.444.777-35");
  EXPECT_EQ(lidos.Texto(0, "exp_IE"), "");
  EXPECT_EQ(lidos.Texto(0, "exp_ISUF"), "");
  EXPECT_EQ(lidos.Texto(0, "exp_fone"), "(47)3333-5555");
  EXPECT_EQ(lidos.Texto(0, "exp_xMun"), "JOINVILLE");
  EXPECT_EQ(lidos.Texto(0, "exp_CEP"), "89201-000");
  EXPECT_EQ(lidos.Texto(0, "exp_end_desc"), "RUA DAS PALMEIRAS, 77 - SALA 2 - CENTRO");
  EXPECT_EQ(lidos.Texto(0, "rec_CNPJ"), "33.000.167/0001-01");
  EXPECT_EQ(lidos.Texto(0, "rec_IE"), "ISENTO");
  EXPECT_EQ(lidos.Texto(0, "rec_xNome"), zvtest::kNomeHomologacao);
  EXPECT_EQ(lidos.Texto(0, "rec_nro"), "1500");
  EXPECT_EQ(lidos.Texto(0, "rec_CEP"), "01305-100");
  EXPECT_EQ(lidos.Texto(0, "rec_cMun"), "");
  EXPECT_EQ(lidos.Texto(0, "rec_UF"), "SP");
}

// Without Exped the row is still there: every column whose name starts with "exp_" is empty (rfind
// at position 0 tests for a prefix), while the receiver's columns stay filled.
TEST_F(Partes, GrupoAusenteDaQuatorzeTextosVazios) {
  cte_->Exped.reset();
  const auto lidos = zvtest::Ler(modulo_, "rvccCTe_rec_exp");
  ASSERT_EQ(lidos.linhas, 1);
  for (const auto& coluna : lidos.colunas) {
    if (coluna.nome.rfind("exp_", 0) == 0) {
      EXPECT_EQ(lidos.Texto(0, coluna.nome), "") << coluna.nome;
    }
  }
  EXPECT_EQ(lidos.Texto(0, "rec_xMun"), "SAO PAULO");
}

}  // namespace
