// PDF file names and the opening of the DACTE with the desktop's viewer.
#include "printing/arquivos_pdf.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>

#include "platform/erro.h"
#include "support/test_support.h"

namespace {

const std::string kId = "CTe35240312345678000195570010000012341000012345";
const std::string kChave = "35240312345678000195570010000012341000012345";

TEST(NomesPdf, ChaveSemCTeEmQualquerCaixa) {
  EXPECT_EQ(zv::NomePdfDACTe("/pdf/", kId), "/pdf/" + kChave + ".pdf");
  EXPECT_EQ(zv::NomePdfDACTe("/pdf/", "cte" + kChave), "/pdf/" + kChave + ".pdf");
  EXPECT_EQ(zv::NomePdfDACTe("/pdf/", kChave), "/pdf/" + kChave + ".pdf");
  // The folder is a prefix exactly as configured.
  EXPECT_EQ(zv::NomePdfDACTe("/pdf", kId), "/pdf" + kChave + ".pdf");
  EXPECT_EQ(zv::NomePdfDACCe("/pdf/", kId, 1), "/pdf/" + kChave + "_CC1.pdf");
  EXPECT_EQ(zv::NomePdfDACCe("/pdf/", kId, 2), "/pdf/" + kChave + "_CC2.pdf");
  EXPECT_THROW(zv::NomePdfDACTe("/pdf/", "CTe../../etc/x"), zv::Erro);
  EXPECT_THROW(zv::NomePdfDACTe("/pdf/", "CTe12/34"), zv::Erro);
}

// Records the viewer's arguments through ZEVUVAR_ABRIR_PDF.
class AbrirPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    registro_ = pasta_.Arquivo("chamada.txt");
    const std::string script = pasta_.Arquivo("visualizador.sh");
    zvtest::GravarTexto(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                    registro_ + "'\n");
    chmod(script.c_str(), 0755);
    setenv("ZEVUVAR_ABRIR_PDF", script.c_str(), 1);
    // A folder name a shell would split into a second command.
    pdfs_ = pasta_.Arquivo("pdf; touch injetado-zv #") + "/";
    mkdir(pdfs_.c_str(), 0755);
  }
  void TearDown() override { unsetenv("ZEVUVAR_ABRIR_PDF"); }

  // The recorded arguments, or "" when the viewer was not started.
  std::string Abrir(const zv::TAberturaPDF& a, bool verificar) {
    const pid_t pid = zv::AbrirPDF(a, verificar);
    if (pid == 0) return "";
    int estado = 0;
    waitpid(pid, &estado, 0);
    return zvtest::LerTexto(registro_);
  }

  zvtest::PastaTemporaria pasta_;
  std::string registro_;
  std::string pdfs_;
};

struct CasoAbertura {
  const char* nome;
  const char* abrirAuto;
  bool verificar;
  bool arquivoExiste;
  bool confirmada;
  bool abre;
};

class AbrirPdfCasos : public AbrirPdf, public ::testing::WithParamInterface<CasoAbertura> {};

TEST_P(AbrirPdfCasos, AbreSomenteQuandoDeve) {
  const CasoAbertura& c = GetParam();
  const std::string arquivo = pdfs_ + kChave + ".pdf";
  if (c.arquivoExiste) zvtest::GravarTexto(arquivo, "%PDF-1.4\n");
  const std::string chamada = Abrir({pdfs_, c.abrirAuto, kId, c.confirmada}, c.verificar);
  EXPECT_EQ(chamada, c.abre ? arquivo + "\n" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Configuracoes, AbrirPdfCasos,
    ::testing::Values(CasoAbertura{"ComVerificacaoTudoCerto", "S", true, true, true, true},
                      CasoAbertura{"ComVerificacaoSemArquivo", "S", true, false, true, false},
                      CasoAbertura{"ComVerificacaoNaoConfirmada", "S", true, true, false, false},
                      CasoAbertura{"SemVerificacaoMesmoSemArquivo", "S", false, false, false, true},
                      CasoAbertura{"ConfiguradoN", "N", false, true, true, false},
                      CasoAbertura{"MinusculoNaoAbreODACTe", "s", true, true, true, false},
                      CasoAbertura{"Vazio", "", false, true, true, false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(AbrirPdf, PastaSemSeparadorFinalGanhaUmEONomeVaiInteiroSemShell) {
  std::string semBarra = pdfs_;
  semBarra.pop_back();
  const std::string chamada = Abrir({semBarra, "S", kId, false}, false);
  EXPECT_EQ(chamada, pdfs_ + kChave + ".pdf\n");
  EXPECT_NE(access("injetado-zv", F_OK), 0) << "the file name must never reach a shell";
}

TEST_F(AbrirPdf, VisualizadorAusenteNaoEErro) {
  setenv("ZEVUVAR_ABRIR_PDF", pasta_.Arquivo("nao-existe").c_str(), 1);
  EXPECT_EQ(zv::AbrirArquivoPDF(pasta_.Arquivo("x.pdf")), 0);
}

}  // namespace
