// Values of the figures connections: service components and totals, ICMS, cargo sums,
// transported documents and the globalised text.
#include <gtest/gtest.h>

#include "platform/formato_regional.h"
#include "printing/cte_impressao.h"
#include "printing/cte_report.h"

namespace {

using zv::TValor;
using zvtest::Valor;

// Builds a money value through the test helper Valor, so an expectation has the same kind the
// connection writes in its money columns.
TValor M(double v) {
  return TValor::DeMoeda(Valor(v));
}
// An empty text T("") is a different value from the null N. The component test depends on this:
// unused name columns hold empty text, while unused value columns hold null.
TValor T(const std::string& s) {
  return TValor::Texto(s);
}
// A default-constructed TValor is null. The tests expect it wherever a money column is written as
// null, such as unused component values or PercRedBCC outside CST 20.
const TValor N;  // null

class Valores : public ::testing::Test {
 protected:
  // Each test starts from a fresh example CT-e built by CriarCTeImpressao. The report module gets
  // only a raw pointer to it through Documento.
  void SetUp() override {
    cte_ = zvtest::CriarCTeImpressao();
    modulo_.Documento = cte_.get();
  }
  // Declared before modulo_, so it is destroyed after the module that points into it.
  std::unique_ptr<zv::TCTe> cte_;
  zv::TdmCTeReport modulo_;
};

// The example carries two components, FRETE PESO 1200 and PEDAGIO 300, which total 1500. It is
// taxed under CST 00 at 12%, so the ICMS is 1500 × 12% = 180.
TEST_F(Valores, DoisComponentesEICMS00) {
  const auto c = zvtest::Ler(modulo_, "rvccCTe_CompsServico");
  ASSERT_EQ(c.linhas, 1);
  EXPECT_EQ(c(0, "CompValorNome1"), T("FRETE PESO"));
  EXPECT_EQ(c(0, "CompValorVlr1"), M(1200));
  EXPECT_EQ(c(0, "CompValorNome2"), T("PEDAGIO"));
  EXPECT_EQ(c(0, "CompValorVlr2"), M(300));
  // Slots 3 to 12 exist even when unused: each name reads empty text and each value reads null.
  for (int n = 3; n <= 12; ++n) {
    EXPECT_EQ(c(0, "CompValorNome" + std::to_string(n)), T("")) << n;
    EXPECT_EQ(c(0, "CompValorVlr" + std::to_string(n)), N) << n;
  }
  EXPECT_EQ(c(0, "VlrTotalServ"), M(1500));
  EXPECT_EQ(c(0, "VlrTotalRec"), M(1500));
  EXPECT_EQ(c(0, "SitTrib"), T("00-ICMS NORMAL"));
  EXPECT_EQ(c(0, "BaseCalculo"), M(1500));
  EXPECT_EQ(c(0, "AliqICMS"), M(12));
  EXPECT_EQ(c(0, "VlrICMS"), M(180));
  EXPECT_EQ(c(0, "PercRedBCC"), N);
}

// Twelve name/value pairs account for 24 of the 32 columns. A thirteenth component would add
// columns, so the count proves it is dropped.
TEST_F(Valores, TrezeComponentesMostramDozeEZeroENulo) {
  cte_->vPrest.Comp.Clear();
  for (int n = 1; n <= 13; ++n) {
    auto& comp = cte_->vPrest.Comp.Add();
    comp.xNome = "COMP" + std::to_string(n);
    comp.vComp = Valor(n == 5 ? 0 : n * 10);
  }
  cte_->vPrest.vTPrest = Valor(0);
  cte_->vPrest.vRec = Valor(0);
  const auto c = zvtest::Ler(modulo_, "rvccCTe_CompsServico");
  ASSERT_EQ(c.colunas.size(), 32u) << "the thirteenth component has no column";
  EXPECT_EQ(c(0, "CompValorNome12"), T("COMP12"));
  EXPECT_EQ(c(0, "CompValorVlr12"), M(120));
  EXPECT_EQ(c(0, "CompValorNome5"), T("COMP5"));
  EXPECT_EQ(c(0, "CompValorVlr5"), N);
  EXPECT_EQ(c(0, "VlrTotalServ"), M(0)) << "totals are written even when zero";
  EXPECT_EQ(c(0, "VlrTotalRec"), M(0));
}

// One ICMS case: a function that puts the example's ICMS into one tax situation, the expected
// situation text, and the four expected money columns.
struct CasoICMS {
  const char* nome;
  void (*preparar)(zv::TICMS&);
  const char* situacao;
  TValor base, aliquota, imposto, reducao;
};

// Derives from Valores, so each parameter starts from a fresh example document.
class Icms : public Valores, public ::testing::WithParamInterface<CasoICMS> {};

// preparar changes the document before Ler, so the connection reads the changed ICMS.
TEST_P(Icms, SituacaoEValores) {
  GetParam().preparar(cte_->Imp.ICMS);
  const auto c = zvtest::Ler(modulo_, "rvccCTe_CompsServico");
  EXPECT_EQ(c(0, "SitTrib"), T(GetParam().situacao));
  EXPECT_EQ(c(0, "BaseCalculo"), GetParam().base);
  EXPECT_EQ(c(0, "AliqICMS"), GetParam().aliquota);
  EXPECT_EQ(c(0, "VlrICMS"), GetParam().imposto);
  EXPECT_EQ(c(0, "PercRedBCC"), GetParam().reducao);
}

// Only the CST 20 case fills PercRedBCC. The exempt and Simples Nacional cases leave all four
// values null. The test name is taken from nome.
INSTANTIATE_TEST_SUITE_P(
    Situacoes, Icms,
    ::testing::Values(CasoICMS{"Isencao41", [](zv::TICMS& i) { i.SituTrib = zv::cst41; },
                               "40-ICMS ISENÇÃO", N, N, N, N},
                      CasoICMS{"ReducaoDeBase20",
                               [](zv::TICMS& i) {
                                 // Base 1000 at 12% gives 120; the 33.33 reduction is expected as
                                 // a money value.
                                 i.SituTrib = zv::cst20;
                                 i.CST20.pRedBC = Valor(33.33);
                                 i.CST20.vBC = Valor(1000);
                                 i.CST20.pICMS = Valor(12);
                                 i.CST20.vICMS = Valor(120);
                               },
                               "20-ICMS COM REDUÇÃO DE BC", M(1000), M(12), M(120), M(33.33)},
                      CasoICMS{"SubstituicaoTributaria60",
                               [](zv::TICMS& i) {
                                 // Substitution values come from the retained fields: 800 × 7% =
                                 // 56.
                                 i.SituTrib = zv::cst60;
                                 i.CST60.vBCSTRet = Valor(800);
                                 i.CST60.pICMSSTRet = Valor(7);
                                 i.CST60.vICMSSTRet = Valor(56);
                               },
                               "60-ICMS COBRADO ANTERIORMENTE POR SUBST. TRIBUTÁRIA", M(800), M(7),
                               M(56), N},
                      CasoICMS{"OutraUF",
                               [](zv::TICMS& i) {
                                 // 500 × 4% = 20.
                                 i.SituTrib = zv::cst90OutraUF;
                                 i.ICMSOutraUF.vBCOutraUF = Valor(500);
                                 i.ICMSOutraUF.pICMSOutraUF = Valor(4);
                                 i.ICMSOutraUF.vICMSOutraUF = Valor(20);
                               },
                               "90-ICMS DEVIDO A OUTRA UF", M(500), M(4), M(20), N},
                      CasoICMS{"SimplesNacional", [](zv::TICMS& i) { i.SituTrib = zv::cstIndSN; },
                               "SN-SIMPLES NACIONAL", N, N, N, N}),
    [](const auto& info) { return std::string(info.param.nome); });

// Weights are summed by the tpMed text, which also matches in lower case with surrounding blanks,
// and tons are turned into kilograms. Entries in litres count in no sum.
TEST_F(Valores, CargaComSomasDePesoVolumeECubagem) {
  auto& infQ = cte_->infCTeNorm->infCarga.InfQ;
  infQ.Clear();
  auto add = [&infQ](zv::UnidMed u, const char* tpMed, double q) {
    auto& i = infQ.Add();
    i.cUnid = u;
    i.tpMed = tpMed;
    i.qCarga = Valor(q);
  };
  add(zv::uTON, "PESO BRUTO", 1.5);
  // Lower case with surrounding blanks still counts as PESO BRUTO.
  add(zv::uKG, " peso bruto ", 200);
  add(zv::uKG, "PESO BASE DE CÁLCULO", 1234567.5);
  add(zv::uM3, "CUBAGEM", 3.25);
  add(zv::uUNIDADE, "VOLUMES", 1200);
  // Both litre rows would change PesoBruto and PesoAferido if they were counted.
  add(zv::uLITROS, "PESO BRUTO", 999);
  add(zv::uLITROS, "PESO AFERIDO", 999);
  const auto c = zvtest::Ler(modulo_, "rvccCTe_infCarga");
  ASSERT_EQ(c.linhas, 1);
  EXPECT_EQ(c(0, "vCarga"), M(25000));
  EXPECT_EQ(c(0, "proPred"), T("ELETRONICOS"));
  EXPECT_EQ(c(0, "xOutCat"), T("FRAGIL"));
  // 1.5 t = 1500 kg, plus 200 kg, gives 1700. It is written with dot grouping, a comma and three
  // decimals.
  EXPECT_EQ(c(0, "PesoBruto"), T("1.700,000"));
  EXPECT_EQ(c(0, "PesoBaseCalculo"), T("1.234.567,500"));
  EXPECT_EQ(c(0, "PesoAferido"), T("")) << "litres count in no sum";
  // Cubage is written with one decimal, so 3.25 reads 3,3.
  EXPECT_EQ(c(0, "Cubagem"), T("3,3"));
  EXPECT_EQ(c(0, "QteVolumes"), T("1.200"));
}

// With no quantities, every sum column is empty text rather than a zero. A zero vMerc is still
// written as money zero.
TEST_F(Valores, CargaSemQuantidadesEValorZero) {
  cte_->infCTeNorm->infCarga.InfQ.Clear();
  cte_->infCTeNorm->infCarga.vMerc = Valor(0);
  const auto c = zvtest::Ler(modulo_, "rvccCTe_infCarga");
  EXPECT_EQ(c(0, "vCarga"), M(0));
  for (const char* coluna :
       {"PesoBruto", "PesoBaseCalculo", "PesoAferido", "Cubagem", "QteVolumes"})
    EXPECT_EQ(c(0, coluna), T("")) << coluna;
}

// Adds two paper NFs and one other document to the example's two NF-e.
TEST_F(Valores, DuasNFeUmaNFDePapelEUmaDeclaracao) {
  auto& doc = cte_->infCTeNorm->infDoc;
  auto& nf = doc.infNF.Add();
  // The blanks around the series are dropped. With a series, the number is zero-padded to nine
  // digits (1/000001234). Without one, the ten-digit number stands alone, padded with leading
  // blanks.
  nf.serie = " 1 ";
  nf.nDoc = "1234";
  auto& semSerie = doc.infNF.Add();
  semSerie.nDoc = "1234567890";
  // A document in infOutros appears as a DECL row.
  doc.infOutros.Add().nDoc = "D-55";
  const auto c = zvtest::Ler(modulo_, "rvccCTe_infDocs");
  // The example's previous documents (one on paper, one electronic) follow the carried ones.
  ASSERT_EQ(c.linhas, 7);
  // Expected order: NF-e, paper NF, other documents, then the example's previous documents.
  const std::vector<std::vector<std::string>> esperado{
      {"NF-e", "CHAVE: " + zvtest::ChaveExemplo(55, 1001), ""},
      {"NF-e", "CHAVE: " + zvtest::ChaveExemplo(55, 1002), ""},
      {"NF", "11.444.777/0001-61", "      1/000001234"},
      {"NF", "11.444.777/0001-61", "        1234567890"},
      {"DECL", "11.444.777/0001-61", "D-55"},
      {"ANT 07", "11.444.777/0001-61", "1/4321"},
      {"CT-e ANT.", "CHAVE: " + zvtest::ChaveExemplo(57, 777), ""}};
  // Columns are compared as text, with the row index in the failure message.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(c.Texto(i, "TpDoc"), esperado[i][0]) << i;
    EXPECT_EQ(c.Texto(i, "CNPJCPFEmitente"), esperado[i][1]) << i;
    EXPECT_EQ(c.Texto(i, "SerieNroDocumento"), esperado[i][2]) << i;
  }
}

// With indGlobalizado set, the connection yields one row carrying xObs unchanged.
TEST_F(Valores, TextoGlobalizado) {
  cte_->Ide.indGlobalizado = true;
  cte_->infCTeNorm->infGlobalizado.xObs = "PROCEDIMENTO EFETUADO CONFORME RESOLUCAO";
  const auto c = zvtest::Ler(modulo_, "rvccCTe_infGlobalizado");
  ASSERT_EQ(c.linhas, 1);
  EXPECT_EQ(c(0, "xObs"), T("PROCEDIMENTO EFETUADO CONFORME RESOLUCAO"));
}

}  // namespace
