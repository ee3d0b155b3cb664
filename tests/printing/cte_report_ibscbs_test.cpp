// The IBS/CBS line of the DACTE tax area: the connection's figures (the effective rate when a
// reduction applies) and the printed PDF showing them; a CT-e without the group prints the empty
// boxes and no figure.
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
  EXPECT_EQ(c(0, "vIBSUF"), TValor::DeMoeda(Valor(1.3)));
  EXPECT_EQ(c(0, "pIBSMun"), TValor::Texto("0,03")) << "effective rate of the reduction";
  EXPECT_EQ(c(0, "vIBSMun"), TValor::DeMoeda(Valor(0.45)));
  EXPECT_EQ(c(0, "pCBS"), TValor::Texto("0,90"));
  EXPECT_EQ(c(0, "vCBS"), TValor::DeMoeda(Valor(13.5)));
  EXPECT_EQ(c(0, "vTotDFe"), TValor::DeMoeda(cte_->Imp.vTotDFe));
  cte_->Imp.IBSCBS->gIBSCBS.reset();
  cte_->Imp.vTotDFe = zv::Moeda();
  const auto semValores = zvtest::Ler(modulo_, "rvccCTe_IBSCBS");
  EXPECT_EQ(semValores(0, "vBC"), TValor());
  EXPECT_EQ(semValores(0, "vTotDFe"), TValor());
}

TEST_F(DacteIBSCBS, PdfMostraOsValoresNaAreaDoImposto) {
  CopiarProjeto();
  cte_->vPrest.vTPrest = Valor(1500);
  zvtest::AdicionarIBSCBSSimples(*cte_);
  const std::string texto = Imprimir();
  for (const char* esperado :
       {"CST / CLASS. IBS/CBS", "BASE CÁLC. IBS/CBS", "ALÍQ. IBS UF (%)", "VALOR IBS UF",
        "ALÍQ. IBS MUN (%)", "VALOR IBS MUN", "ALÍQ. CBS (%)", "VALOR CBS",
        "VALOR TOTAL DO DOCUMENTO", "000 / 000001", "0,10", "1,50", "0,00", "0,90", "13,50",
        "VALOR TOTAL DO DOCUMENTO 1.500,00"})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
  // The line sits between the ICMS figures and the documents table.
  EXPECT_LT(texto.find("INFORMAÇÕES RELATIVAS AO IMPOSTO"), texto.find("VALOR IBS UF"));
  EXPECT_LT(texto.find("VALOR TOTAL DO DOCUMENTO"), texto.find("DOCUMENTOS ORIGINÁRIOS"));
}

TEST_F(DacteIBSCBS, SemGrupoAsCaixasFicamVazias) {
  CopiarProjeto();
  const std::string texto = Imprimir();
  EXPECT_NE(texto.find("VALOR IBS UF"), std::string::npos);
  EXPECT_EQ(texto.find("000 / 000001"), std::string::npos);
  EXPECT_EQ(texto.find("1.515,75"), std::string::npos);
}

}  // namespace
