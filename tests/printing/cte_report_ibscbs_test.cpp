// The IBS/CBS line of the DACTE tax area: the connection's figures (nominal rates, the effective
// rate beside one under a reduction, the total whenever the CT-e has it) and the printed PDF
// showing them; a CT-e without the group prints no IBS/CBS line.
#include <gtest/gtest.h>

#include <filesystem>

#include "printing/cte_impressao.h"
#include "printing/cte_report.h"
#include "printing/leitura_pdf.h"
#include "support/cte_reforma_exemplo.h"
#include "support/test_support.h"

namespace {

using zv::TValor;
using zvtest::Valor;

class DacteIBSCBS : public ::testing::Test {
 protected:
  void SetUp() override {
    cte_ = zvtest::CriarCTeImpressao();
    modulo_.Documento = cte_.get();
    std::filesystem::create_directories(pasta_.Arquivo("PDF"));
  }
  std::string Imprimir() {
    EXPECT_TRUE(
        modulo_.ExecutarDACTe(projeto_, pasta_.Arquivo("PDF") + "/", "135240000054321", ""));
    return zvtest::TextoCorridoDoPdf(modulo_.ArquivoPDF);
  }
  zvtest::PastaTemporaria pasta_;
  std::string projeto_ = pasta_.Arquivo("ConhecimentoTransporteEletronico.rav");
  std::unique_ptr<zv::TCTe> cte_;
  zv::TdmCTeReport modulo_;
  void CopiarProjeto() {
    std::filesystem::copy_file(
        zvtest::PastaFonte() + "/report/ConhecimentoTransporteEletronico.rav", projeto_);
  }
};

TEST_F(DacteIBSCBS, ConexaoTrazCodigosBaseAliquotasValoresETotal) {
  EXPECT_EQ(zvtest::Ler(modulo_, "rvccCTe_IBSCBS").linhas, 0);
  zvtest::AdicionarReforma(*cte_);
  const auto c = zvtest::Ler(modulo_, "rvccCTe_IBSCBS");
  ASSERT_EQ(c.linhas, 1);
  EXPECT_EQ(c(0, "CST"), TValor::Texto("000 / 000001"));
  EXPECT_EQ(c(0, "vBC"), TValor::DeMoeda(cte_->vPrest.vTPrest));
  EXPECT_EQ(c(0, "pIBSUF"), TValor::Texto("0,10"));
  EXPECT_EQ(c(0, "pIBSUFEfet"), TValor()) << "no reduction: no effective rate";
  EXPECT_EQ(c(0, "vIBSUF"), TValor::DeMoeda(Valor(1.3)));
  EXPECT_EQ(c(0, "pIBSMun"), TValor::Texto("0,05")) << "the nominal rate, as the CT-e has it";
  EXPECT_EQ(c(0, "pIBSMunEfet"), TValor::Texto("0,03")) << "effective rate of the reduction";
  EXPECT_EQ(c(0, "vIBSMun"), TValor::DeMoeda(Valor(0.45)));
  EXPECT_EQ(c(0, "pCBS"), TValor::Texto("0,90"));
  EXPECT_EQ(c(0, "pCBSEfet"), TValor());
  EXPECT_EQ(c(0, "vCBS"), TValor::DeMoeda(Valor(13.5)));
  EXPECT_EQ(c(0, "vTotDFe"), TValor::DeMoeda(cte_->Imp.vTotDFe));

  // The group without its figures: codes and total only.
  cte_->Imp.IBSCBS->gIBSCBS.reset();
  const auto semValores = zvtest::Ler(modulo_, "rvccCTe_IBSCBS");
  EXPECT_EQ(semValores(0, "CST"), TValor::Texto("000 / 000001"));
  EXPECT_EQ(semValores(0, "vBC"), TValor());
  EXPECT_EQ(semValores(0, "pIBSMunEfet"), TValor());
  EXPECT_EQ(semValores(0, "vTotDFe"), TValor::DeMoeda(cte_->Imp.vTotDFe));

  // A total without the group still has its row, with no IBS/CBS code.
  cte_->Imp.IBSCBS.reset();
  const auto soTotal = zvtest::Ler(modulo_, "rvccCTe_IBSCBS");
  ASSERT_EQ(soTotal.linhas, 1);
  EXPECT_EQ(soTotal(0, "CST"), TValor());
  EXPECT_EQ(soTotal(0, "vTotDFe"), TValor::DeMoeda(cte_->Imp.vTotDFe));
  cte_->Imp.vTotDFe = zv::Moeda();
  EXPECT_EQ(zvtest::Ler(modulo_, "rvccCTe_IBSCBS").linhas, 0);
}

TEST_F(DacteIBSCBS, PdfMostraAliquotasNominaisEfetivaEValores) {
  CopiarProjeto();
  cte_->vPrest.vTPrest = Valor(1500);
  zvtest::AdicionarReforma(*cte_);
  const std::string texto = Imprimir();
  for (const char* esperado :
       {"CST / CLASS. IBS/CBS", "BASE CÁLC. IBS/CBS", "ALÍQ. NOMINAL IBS UF (%)", "VALOR IBS UF",
        "ALÍQ. NOMINAL IBS MUN (%)", "VALOR IBS MUN", "ALÍQ. NOMINAL CBS (%)", "VALOR CBS",
        "VALOR TOTAL DO DOCUMENTO", "000 / 000001", "0,10", "1,30", "0,05", "EFETIVA 0,03", "0,45",
        "0,90", "13,50", "1.500,00"})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
  // Only the reduced municipal IBS has an effective rate.
  std::size_t efetivas = 0;
  for (auto p = texto.find("EFETIVA"); p != std::string::npos; p = texto.find("EFETIVA", p + 1))
    ++efetivas;
  EXPECT_EQ(efetivas, 1u) << texto;
  // The line sits between the ICMS figures and the documents table.
  EXPECT_LT(texto.find("INFORMAÇÕES RELATIVAS AO IMPOSTO"), texto.find("VALOR IBS UF"));
  EXPECT_LT(texto.find("VALOR TOTAL DO DOCUMENTO"), texto.find("DOCUMENTOS ORIGINÁRIOS"));
}

// Without the group there is no IBS/CBS line at all, not a line of empty boxes; the total is
// printed whenever the CT-e carries it.
TEST_F(DacteIBSCBS, SemGrupoNenhumaLinhaIBSCBS) {
  CopiarProjeto();
  cte_->vPrest.vTPrest = Valor(1500);
  struct Caso {
    const char* nome;
    zv::Moeda vTotDFe;
  } casos[] = {{"sem total", zv::Moeda()}, {"com total", Valor(1500)}};
  for (const auto& c : casos) {
    cte_->Imp.IBSCBS.reset();
    cte_->Imp.vTotDFe = c.vTotDFe;
    const std::string texto = Imprimir();
    for (const char* ausente : {"IBS/CBS", "IBS UF", "IBS MUN", "CBS (%)", "VALOR CBS", "EFETIVA"})
      EXPECT_EQ(texto.find(ausente), std::string::npos) << c.nome << ": " << ausente;
    EXPECT_EQ(texto.find("VALOR TOTAL DO DOCUMENTO") != std::string::npos, !c.vTotDFe.Zero())
        << c.nome << "\n"
        << texto;
    if (!c.vTotDFe.Zero()) {
      EXPECT_NE(texto.find("VALOR TOTAL DO DOCUMENTO 1.500,00"), std::string::npos) << texto;
    }
  }
}

}  // namespace
