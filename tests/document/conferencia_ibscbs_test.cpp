// Consistency of the IBS/CBS figures: the consistent example passes, and each broken figure is
// named with the value given and the value computed; the rounding of base x rate.
#include "document/conferencia_ibscbs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/data_hora.h"
#include "support/cte_exemplo.h"
#include "support/cte_reforma_exemplo.h"

namespace {

using namespace zv;
using zvtest::Valor;

// The result is base times rate divided by 100, rounded half up to two places. For example,
// 1234.56 x 0.1 / 100 = 1.23456 becomes 1.23, and 1235 x 0.1 / 100 = 1.235 becomes 1.24. The
// largest two-place base at 100% comes back unchanged.
TEST(ConferenciaIBSCBS, ArredondamentoDeBaseVezesAliquota) {
  EXPECT_EQ(ValorPorAliquota(Valor(1500), Valor(0.9)), Valor(13.5));
  EXPECT_EQ(ValorPorAliquota(Valor(1234.56), Valor(0.1)), Valor(1.23));    // 1.23456
  EXPECT_EQ(ValorPorAliquota(Valor(1235), Valor(0.1)), Valor(1.24));       // 1.235 rounds up
  EXPECT_EQ(ValorPorAliquota(Valor(999.99), Valor(0.0333)), Valor(0.33));  // four-place rate
  EXPECT_EQ(ValorPorAliquota(Valor(0), Valor(26.5)), Valor(0));
  EXPECT_EQ(ValorPorAliquota(Valor(99999999999.99), Valor(100)), Valor(99999999999.99));
}

TEST(ConferenciaIBSCBS, ExemplosConsistentesESemGrupoPassam) {
  auto cte = zvtest::CriarCTeRodoviario();
  // A document without the IBSCBS group has nothing to check.
  EXPECT_TRUE(ConferirIBSCBS(*cte).empty());
  zvtest::AdicionarIBSCBSSimples(*cte);
  EXPECT_TRUE(ConferirIBSCBS(*cte).empty());
  auto completo = zvtest::CriarCTeRodoviario();
  zvtest::AdicionarReforma(*completo);
  // Each divergence becomes its own failure, so a broken reform example lists them all.
  for (const auto& d : ConferirIBSCBS(*completo)) ADD_FAILURE() << TextoDivergencia(d);
}

// One way to break the reform example: the case name, the change, the rule expected to fire first
// and its exact message. The message holds the field path, the values in comma-decimal form and
// the formula used.
struct Quebra {
  const char* nome;
  std::function<void(TCTe&)> quebrar;
  TRegraIBSCBS regra;
  const char* mensagem;
};

const Quebra kQuebras[] = {
    {"vIBSUF_de_outra_aliquota",
     [](TCTe& c) { c.Imp.IBSCBS->gIBSCBS->gIBSUF.vIBSUF = Valor(1.34); },
     TRegraIBSCBS::ValorPorAliquota,
     "imp.IBSCBS.gIBSCBS.gIBSUF.vIBSUF informado 1,34 difere do calculado 1,30 (vBC x pIBSUF / 100 "
     "- vDif - vDevTrib)"},
    {"diferimento_fora_do_percentual",
     [](TCTe& c) { c.Imp.IBSCBS->gIBSCBS->gIBSUF.gDif->pDif = Valor(50); },
     TRegraIBSCBS::ValorPorAliquota,
     "imp.IBSCBS.gIBSCBS.gIBSUF.gDif.vDif informado 0,15 difere do calculado 0,75 ((vBC x pIBSUF / "
     "100) x pDif / 100)"},
    {"municipio_pela_aliquota_cheia_com_reducao",
     [](TCTe& c) { c.Imp.IBSCBS->gIBSCBS->gIBSMun.vIBSMun = Valor(0.75); },
     TRegraIBSCBS::ValorPorAliquota,
     "imp.IBSCBS.gIBSCBS.gIBSMun.vIBSMun informado 0,75 difere do calculado 0,45 (vBC x pAliqEfet "
     "/ 100)"},
    {"soma_do_IBS", [](TCTe& c) { c.Imp.IBSCBS->gIBSCBS->vIBS = Valor(1.76); },
     TRegraIBSCBS::SomaIBS,
     "imp.IBSCBS.gIBSCBS.vIBS informado 1,76 difere do calculado 1,75 (vIBSUF + vIBSMun)"},
    {"CBS", [](TCTe& c) { c.Imp.IBSCBS->gIBSCBS->gCBS.pCBS = Valor(8.8); },
     TRegraIBSCBS::ValorPorAliquota,
     "imp.IBSCBS.gIBSCBS.gCBS.vCBS informado 13,50 difere do calculado 132,00 (vBC x pCBS / 100)"},
    {"zona_franca", [](TCTe& c) { c.Imp.IBSCBS->gIBSCBS->gCBS.gALCZFMCBS->vTribRegCBS = Valor(0); },
     TRegraIBSCBS::ValorPorAliquota,
     "imp.IBSCBS.gIBSCBS.gCBS.gALCZFMCBS.vTribRegCBS informado 0,00 difere do calculado 13,50 (vBC "
     "x pAliqEfetRegCBS / 100)"},
    {"tributacao_regular",
     [](TCTe& c) { c.Imp.IBSCBS->gIBSCBS->gTribRegular->vTribRegIBSMun = Valor(0.8); },
     TRegraIBSCBS::ValorPorAliquota,
     "imp.IBSCBS.gIBSCBS.gTribRegular.vTribRegIBSMun informado 0,80 difere do calculado 0,75 (vBC "
     "x pAliqEfetRegIBSMun / 100)"},
    {"compra_governamental",
     [](TCTe& c) { c.Imp.IBSCBS->gIBSCBS->gTribCompraGov->pAliqIBSUF = Valor(17); },
     TRegraIBSCBS::ValorPorAliquota,
     "imp.IBSCBS.gIBSCBS.gTribCompraGov.vTribIBSUF informado 1,50 difere do calculado 255,00 (vBC "
     "x pAliqIBSUF / 100)"},
    {"total_do_documento", [](TCTe& c) { c.vPrest.vTPrest = Valor(1600); },
     TRegraIBSCBS::TotalDocumento,
     "imp.vTotDFe informado 1500,00 difere do calculado 1600,00 (vTPrest: CT-e emitido em 2024)"},
    {"total_ausente", [](TCTe& c) { c.Imp.vTotDFe = Moeda(); }, TRegraIBSCBS::TotalObrigatorio,
     "imp.vTotDFe obrigatório com o grupo imp.IBSCBS; calculado 1500,00 (vTPrest: CT-e emitido em "
     "2024)"},
};

// Lets gtest print a case by its name instead of dumping the bytes of the std::function.
void PrintTo(const Quebra& q, std::ostream* os) {
  *os << q.nome;
}

class ConferenciaQuebrada : public testing::TestWithParam<Quebra> {};

TEST_P(ConferenciaQuebrada, PrimeiraDivergenciaComCampoEValores) {
  auto cte = zvtest::CriarCTeRodoviario();
  zvtest::AdicionarReforma(*cte);
  GetParam().quebrar(*cte);
  // A changed figure may also spoil a sum after it: the first mismatch is the one reported.
  const auto lista = ConferirIBSCBS(*cte);
  ASSERT_FALSE(lista.empty());
  // Only the first entry is compared, because a broken figure may spoil later sums as well.
  EXPECT_EQ(lista[0].regra, GetParam().regra);
  EXPECT_EQ(TextoDivergencia(lista[0]), GetParam().mensagem);
}

// The case names already use only letters, digits and underscores, so they serve as test names
// unchanged.
INSTANTIATE_TEST_SUITE_P(Campos, ConferenciaQuebrada, testing::ValuesIn(kQuebras),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(ConferenciaIBSCBS, UmCentavoDeDiferencaNoValorEAceito) {
  auto cte = zvtest::CriarCTeRodoviario();
  zvtest::AdicionarIBSCBSSimples(*cte);
  TgIBSCBS& g = *cte->Imp.IBSCBS->gIBSCBS;
  g.gCBS.vCBS = Valor(13.51);
  EXPECT_TRUE(ConferirIBSCBS(*cte).empty());
  // A one-cent difference passes; 13.52 is reported as exactly one divergence.
  g.gCBS.vCBS = Valor(13.52);
  ASSERT_EQ(ConferirIBSCBS(*cte).size(), 1u);
}

TEST(ConferenciaIBSCBS, TotalSemGrupoDeValoresEOProprioServico) {
  auto cte = zvtest::CriarCTeRodoviario();
  TIBSCBS& t = Criar(cte->Imp.IBSCBS);
  t.CST = "410";
  // With CST 410 and no value group, the expected total is the service value itself, 1500. 1515.75
  // is then a mismatch, and a missing total is reported with code 360.
  cte->Imp.vTotDFe = Valor(1500);
  EXPECT_TRUE(ConferirIBSCBS(*cte).empty());
  cte->Imp.vTotDFe = Valor(1515.75);
  ASSERT_EQ(ConferirIBSCBS(*cte).size(), 1u);
  cte->Imp.vTotDFe = Moeda();
  ASSERT_EQ(ConferirIBSCBS(*cte).size(), 1u);
  EXPECT_EQ(ConferirIBSCBS(*cte)[0].codigo, 360);
}

// The test year keeps IBS and CBS out of the total, even when informed; from 2027 they are added.
TEST(ConferenciaIBSCBS, TotalPeloAnoDeEmissao) {
  struct Caso {
    int ano;
    double total;
  };
  for (const Caso& c : {Caso{2025, 1500}, Caso{2026, 1500}, Caso{2027, 1515}, Caso{2030, 1515}}) {
    auto cte = zvtest::CriarCTeRodoviario();
    zvtest::AdicionarIBSCBSSimples(*cte);
    // The emission instant is one second into the first day of the year, so only the year decides
    // the case.
    cte->Ide.dhEmi = CodificarData(c.ano, 1, 1) + CodificarHora(0, 0, 1);
    EXPECT_EQ(TotalDocumento(*cte), Valor(c.total)) << c.ano;
    cte->Imp.vTotDFe = Valor(c.total);
    EXPECT_TRUE(ConferirIBSCBS(*cte).empty()) << c.ano;
    // The total of the other side of the 2027 line is written in, so each year must report exactly
    // one mismatch with code 365.
    cte->Imp.vTotDFe = Valor(c.ano >= 2027 ? 1500 : 1515);
    const auto lista = ConferirIBSCBS(*cte);
    ASSERT_EQ(lista.size(), 1u) << c.ano;
    EXPECT_EQ(lista[0].codigo, 365);
  }
}

}  // namespace
