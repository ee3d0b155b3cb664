/*
 * Tests TConfiguracoes and its parts built directly, with no settings file: default values and
 * their numeric codes, validation of the UF, normalisation of the certificate serial number, the
 * fallback for the save path, and the saving of files with CRLF endings.
 */
#include "component/configuracoes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/arquivos.h"
#include "platform/erro.h"
#include "support/test_support.h"

using namespace zv;

TEST(Configuracoes, Padroes) {
  // Punctuation is stripped from the CNPJ. The defaults are SP (code 35), homologation (code 2)
  // and normal emission (code 1); contingency gives code 5 and production gives code 1.
  TConfiguracoes c("12.345.678/0001-95");
  EXPECT_EQ(c.Geral.FormaEmissao(), teNormal);
  EXPECT_EQ(c.Geral.FormaEmissaoCodigo(), 1);
  EXPECT_FALSE(c.Geral.Salvar);
  EXPECT_EQ(c.WebServices.UF(), "SP");
  EXPECT_EQ(c.WebServices.UFCodigo(), 35);
  EXPECT_EQ(c.WebServices.AmbienteCodigo(), 2);
  EXPECT_EQ(c.Certificados.CNPJ(), "12345678000195");
  c.Geral.SetFormaEmissao(teContingencia);
  EXPECT_EQ(c.Geral.FormaEmissaoCodigo(), 5);
  c.WebServices.SetAmbiente(taProducao);
  EXPECT_EQ(c.WebServices.AmbienteCodigo(), 1);
}

TEST(Configuracoes, UFSomenteSiglasMaiusculas) {
  TWebServicesConf ws;
  ws.SetUF("RS");
  EXPECT_EQ(ws.UFCodigo(), 43);
  // Each refused value throws and leaves the previous UF and its code unchanged.
  for (const char* invalida : {"rs", "XX", "", " RS"}) {
    try {
      ws.SetUF(invalida);
      FAIL() << invalida;
    } catch (const Erro& e) {
      EXPECT_STREQ(e.what(), "UF inválida");
    }
    EXPECT_EQ(ws.UF(), "RS");
    EXPECT_EQ(ws.UFCodigo(), 43);
  }
}

TEST(Configuracoes, NumeroSerieEPathSalvar) {
  TConfiguracoes c("");
  // Blanks are removed and hex letters are upper-cased, so " 4a 3f  bc " becomes "4A3FBC".
  c.Certificados.SetNumeroSerie(" 4a 3f  bc ");
  EXPECT_EQ(c.Certificados.NumeroSerie(), "4A3FBC");
  // A blank path falls back to the executable's folder, which ends in '/'.
  c.Geral.SetPathSalvar("   ");
  EXPECT_EQ(c.Geral.PathSalvar(), PastaDoExecutavel());
  EXPECT_EQ(c.Geral.PathSalvar().back(), '/');
}

TEST(Configuracoes, SalvarArquivoXmlGuardaOAnterior) {
  zvtest::PastaTemporaria tmp;
  TGeralConf g;
  g.PathSalvarXML = tmp.Arquivo("xml/sub");
  // The second save of the same name moves the first file aside under a time-stamped name. Each
  // saved text gets CRLF appended.
  g.SalvarArquivoXml("a-procCTe.xml", "<a>1</a>");
  g.SalvarArquivoXml("a-procCTe.xml", "<a>2</a>");
  EXPECT_EQ(zvtest::LerTexto(g.PathSalvarXML + "/a-procCTe.xml"), "<a>2</a>\r\n");
  int anteriores = 0;
  for (const auto& e : std::filesystem::directory_iterator(g.PathSalvarXML)) {
    const std::string nome = e.path().filename().string();
    if (nome != "a-procCTe.xml") {
      ++anteriores;
      // Only the length is compared because the name carries the current date and time.
      EXPECT_EQ(nome.size(), std::string("a-procCTe20260101-101010.xml").size()) << nome;
      EXPECT_EQ(zvtest::LerTexto(e.path().string()), "<a>1</a>\r\n");
    }
  }
  EXPECT_EQ(anteriores, 1);
}

TEST(Configuracoes, SalvarArquivoJuntaBarrasDuplas) {
  zvtest::PastaTemporaria tmp;
  TGeralConf g;
  g.SetPathSalvar(tmp.Arquivo("enviados/"));
  // A name starting with '/' under a path ending in '/' still yields a single separator.
  g.SalvarArquivo("/x-cte.xml", "<x/>\n");
  EXPECT_EQ(zvtest::LerTexto(tmp.Arquivo("enviados/x-cte.xml")), "<x/>\r\n");
}
