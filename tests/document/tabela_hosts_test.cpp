/*
 * Checks TabelaHosts, which gives the host of an authorisation service by name and environment,
 * and the host of a QR code page by numeric code and environment. A default-constructed table
 * answers from built-in hosts, and AplicarIni overrides them from INI sections. CarregarDoProcesso
 * loads a file into the process-wide table that DoProcesso and EnderecoQRCode read. That test
 * therefore changes shared state and puts it back before it ends.
 */
#include "document/tabela_hosts.h"

#include <gtest/gtest.h>

#include "platform/arquivo_ini.h"
#include "support/test_support.h"

using namespace zv;

namespace {

TabelaHosts ComIni(const std::string& texto) {
  TArquivoIni ini;
  ini.CarregarTexto(texto);
  TabelaHosts t;
  t.AplicarIni(ini);
  return t;
}

}  // namespace

TEST(TabelaHosts, HostsEmbutidos) {
  const TabelaHosts t;
  struct Caso {
    const char* nome;
    TpcnTipoAmbiente amb;
    const char* host;
  } casos[] = {
      {"SVRS", taProducao, "https://cte.svrs.rs.gov.br"},
      {"svrs", taHomologacao, "https://cte-homologacao.svrs.rs.gov.br"},
      {"MG", taHomologacao, "https://hcte.fazenda.mg.gov.br"},
      {"SP", taProducao, "https://nfe.fazenda.sp.gov.br"},
      {"MS", taProducao, "https://producao.cte.ms.gov.br"},
      {"CadastroMT", taProducao, "https://nfe.sefaz.mt.gov.br"},
      {"CadastroRS", taHomologacao, "https://cad.svrs.rs.gov.br"},
      {"CadastroMS", taProducao, ""},
      {"XX", taProducao, ""},
  };
  // Names match without regard to case ("svrs"); an unknown name, or an entry with no host, gives
  // an empty string.
  for (const auto& c : casos) EXPECT_EQ(t.Autorizador(c.nome, c.amb), c.host) << c.nome;

  EXPECT_EQ(t.QRCode(35, taHomologacao), "https://homologacao.nfe.fazenda.sp.gov.br");
  EXPECT_EQ(t.QRCode(26, taProducao), "https://nfe.fazenda.sp.gov.br");
  EXPECT_EQ(t.QRCode(41, taHomologacao), "http://www.fazenda.pr.gov.br");
  EXPECT_EQ(t.QRCode(43, taHomologacao), "https://dfe-portal.svrs.rs.gov.br");
  // Codes without a page, such as 28 and 0, give an empty string.
  EXPECT_EQ(t.QRCode(28, taProducao), "");
  EXPECT_EQ(t.QRCode(0, taProducao), "");
}

// The design's own example, inline comments included.
TEST(TabelaHosts, IniSobrepoeETodosNaoAlcancaQRCode) {
  const auto t = ComIni(
      "[Geral]\n"
      "Todos=https://127.0.0.1:8443      ; when set, every authority host is replaced\n"
      "[SVRS]                            ; likewise [MS]\n"
      "Producao=https://cte.svrs.rs.gov.br\n"
      "[QRCode]\n"
      "35Producao=127.0.0.1:9000/\n");
  EXPECT_EQ(t.Autorizador("SVRS", taProducao), "https://127.0.0.1:8443");
  EXPECT_EQ(t.Autorizador("MG", taHomologacao), "https://127.0.0.1:8443");
  EXPECT_EQ(t.Autorizador("CadastroMS", taProducao), "https://127.0.0.1:8443");
  EXPECT_EQ(t.QRCode(35, taProducao), "https://127.0.0.1:9000");
  EXPECT_EQ(t.QRCode(35, taHomologacao), "https://homologacao.nfe.fazenda.sp.gov.br");
  EXPECT_EQ(t.QRCode(43, taProducao), "https://dfe-portal.svrs.rs.gov.br");
}

TEST(TabelaHosts, IniPorAutorizadorEAmbiente) {
  const auto t = ComIni(
      "[mg]\nHomologacao=http://127.0.0.1:8080\nProducao=\n"
      "[CadastroRS]\nproducao=cad.local\n"
      "[QRCode]\n28Producao=https://ninguem\n");
  EXPECT_EQ(t.Autorizador("MG", taHomologacao), "http://127.0.0.1:8080");
  EXPECT_EQ(t.Autorizador("MG", taProducao), "https://cte.fazenda.mg.gov.br");  // empty keeps
  EXPECT_EQ(t.Autorizador("CadastroRS", taProducao), "https://cad.local");
  EXPECT_EQ(t.Autorizador("CadastroRS", taHomologacao), "https://cad.svrs.rs.gov.br");
  EXPECT_EQ(t.Autorizador("SP", taProducao), "https://nfe.fazenda.sp.gov.br");
  EXPECT_EQ(t.QRCode(28, taProducao), "");  // a state without a page gets none
}

TEST(TabelaHosts, TabelaDoProcessoLidaDeArquivo) {
  zvtest::PastaTemporaria pasta;
  const std::string ini = pasta.Arquivo("webservices.ini");
  zvtest::GravarTexto(ini, "[Geral]\r\nTodos=127.0.0.1:4443\r\n[QRCode]\r\n31Homologacao=h.mg\r\n");
  TabelaHosts::CarregarDoProcesso(ini);
  EXPECT_EQ(TabelaHosts::DoProcesso().Autorizador("PR", taProducao), "https://127.0.0.1:4443");
  // EnderecoQRCode appends the page path to the host from the process table, here the one loaded
  // from the file.
  EXPECT_EQ(EnderecoQRCode(31, taHomologacao), "https://h.mg/portalcte/sistema/qrcode.xhtml");
  EXPECT_EQ(EnderecoQRCode(31, taProducao),
            "https://portalcte.fazenda.mg.gov.br/portalcte/sistema/qrcode.xhtml");
  EXPECT_EQ(EnderecoQRCode(50, taProducao), "http://www.dfe.ms.gov.br/cte/qrcode");
  EXPECT_EQ(EnderecoQRCode(19, taProducao), "");

  // A missing file resets the process table to the built-in hosts, as the next check shows, so no
  // override is left behind.
  TabelaHosts::CarregarDoProcesso(pasta.Arquivo("ausente.ini"));
  EXPECT_EQ(TabelaHosts::DoProcesso().Autorizador("PR", taProducao),
            "https://cte.fazenda.pr.gov.br");
}
