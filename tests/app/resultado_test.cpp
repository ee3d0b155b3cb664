#include "app/resultado.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

using namespace zv;

// Neither file hides the other: whichever cannot be written, the other still gets the line, and
// a result file that fails leaves the line on standard output.
TEST(GravarLinhaResultado, UmArquivoQueFalhaNaoEscondeOOutro) {
  zvtest::PastaTemporaria tmp;
  const std::string ruim = tmp.Arquivo("nao/existe/arquivo.txt");
  const struct Caso {
    const char* nome;
    std::string saida, log;
    bool naSaidaPadrao;
  } casos[] = {
      {"log ruim", tmp.Arquivo("saida1.txt"), ruim, false},
      {"resultado ruim", ruim, tmp.Arquivo("log2.txt"), true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    GravarLinhaResultado(c.saida, c.log,
                         {"EMITIRCT", "", "100-Autorizado o uso do CT-e", "0", "1", "", "", ""}, 0);
    const std::string padrao = testing::internal::GetCapturedStdout();
    const std::string erro = testing::internal::GetCapturedStderr();
    EXPECT_EQ(padrao.find("100-Autorizado o uso do CT-e") != std::string::npos, c.naSaidaPadrao);
    EXPECT_NE(erro.find("Erro ao criar o arquivo: " + ruim), std::string::npos);
    const std::string bom = c.saida == ruim ? c.log : c.saida;
    EXPECT_NE(zvtest::LerTexto(bom).find("100-Autorizado o uso do CT-e"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(ruim));
  }
}
