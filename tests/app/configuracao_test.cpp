/*
 * Tests for reading the settings file that sits beside the executable into a TExecucao: defaults
 * and created folders, parsing of the emission form and environment, the e-mail security flags,
 * the choice of time zone, and the writing of a template file. The fixture points the executable
 * path into a temporary folder, so every file the code under test looks up resolves there. Ler
 * writes a fresh file before each read, which lets one test read several variants in a row.
 */
#include "app/configuracao.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/arquivos.h"
#include "platform/data_hora.h"
#include "platform/erro.h"
#include "platform/relogio.h"
#include "support/test_support.h"

using namespace zv;

namespace {

class ConfiguracaoTest : public ::testing::Test {
 protected:
  // CaminhoDoArquivo and LerConfiguracao find zevuvar.ini through the executable path set here, so
  // they read the temporary folder's file; TearDown clears the path so later tests do not inherit
  // it.
  void SetUp() override { DefinirCaminhoDoExecutavel(tmp_.Arquivo("zevuvar")); }
  void TearDown() override { DefinirCaminhoDoExecutavel(""); }

  // The three path keys are always written because a file without them fails, as FalhasDeUFEPasta
  // shows. The extra text follows them, so its lines fall in [Geral] unless the text opens another
  // section.
  TExecucao Ler(const std::string& extra) {
    zvtest::GravarTexto(tmp_.Arquivo("zevuvar.ini"), "[Geral]\nPathSalvar=" + tmp_.Arquivo("a/b") +
                                                         "\nPathSalvarPDF=" + tmp_.Arquivo("pdf/") +
                                                         "\nPathSalvarXML=" + tmp_.Arquivo("xml/") +
                                                         "\n" + extra);
    TExecucao ex;
    LerConfiguracao(ex);
    return ex;
  }

  zvtest::PastaTemporaria tmp_;
};

}  // namespace

TEST_F(ConfiguracaoTest, CaminhoDoArquivo) {
  // Only the names "configuracao" and "EXE" map to a path; any other name gives an empty string.
  EXPECT_EQ(CaminhoDoArquivo("configuracao"), tmp_.Arquivo("zevuvar.ini"));
  EXPECT_EQ(CaminhoDoArquivo("EXE"), tmp_.Arquivo("zevuvar"));
  EXPECT_EQ(CaminhoDoArquivo("outro"), "");
}

TEST_F(ConfiguracaoTest, PadroesEPastasCriadas) {
  // With nothing beyond the paths, Salvar is on, the UF is RS, the environment is homologation,
  // the log keeps its default name, the time-outs are 30 and 120, and the CIOT paths mirror the
  // general ones.
  const TExecucao ex = Ler("");
  const TConfiguracoes& c = ex.componente->Configuracoes;
  // Reading creates the PathSalvar folder, nested levels included.
  EXPECT_TRUE(PastaExiste(tmp_.Arquivo("a/b")));
  EXPECT_TRUE(c.Geral.Salvar);
  EXPECT_EQ(c.Geral.AbrirPDFAuto, "N");
  EXPECT_EQ(ex.ArquivoLog, "zevuvar.log");
  EXPECT_EQ(c.WebServices.UF(), "RS");
  EXPECT_EQ(c.WebServices.Ambiente(), taHomologacao);
  EXPECT_EQ(c.Geral.FormaEmissao(), teNormal);
  EXPECT_TRUE(ex.GerarErroSeDVErrado);
  EXPECT_EQ(ex.CIOT.PathSalvar, tmp_.Arquivo("a/b"));
  EXPECT_EQ(ex.CIOT.PathSalvarPDF, tmp_.Arquivo("pdf/"));
  EXPECT_EQ(c.WebServices.TimeoutConexao, 30);
  EXPECT_EQ(c.WebServices.Timeout, 120);
}

// FormaEmissao 9 maps to contingency and a non-numeric value falls back to normal. Only Ambiente=1
// selects production: "01" and an empty value both leave homologation. An empty ArquivoLOG turns
// the log name into an empty string rather than restoring the default.
TEST_F(ConfiguracaoTest, Variantes) {
  struct Caso {
    std::string ini;
    TpcnTipoEmissao forma;
    TpcnTipoAmbiente ambiente;
    std::string log;
  } casos[] = {
      {"FormaEmissao=9\n", teContingencia, taHomologacao, "zevuvar.log"},
      {"FormaEmissao=abc\n", teNormal, taHomologacao, "zevuvar.log"},
      {"ArquivoLOG=\n[WebService]\nAmbiente=1\n", teNormal, taProducao, ""},
      {"[WebService]\nAmbiente=01\n", teNormal, taHomologacao, "zevuvar.log"},
      {"[WebService]\nAmbiente=\n", teNormal, taHomologacao, "zevuvar.log"},
  };
  for (const auto& c : casos) {
    const TExecucao ex = Ler(c.ini);
    EXPECT_EQ(ex.componente->Configuracoes.Geral.FormaEmissao(), c.forma) << c.ini;
    EXPECT_EQ(ex.componente->Configuracoes.WebServices.Ambiente(), c.ambiente) << c.ini;
    EXPECT_EQ(ex.ArquivoLog, c.log) << c.ini;
  }
}

TEST_F(ConfiguracaoTest, FalhasDeUFEPasta) {
  try {
    // A lower-case UF is refused while the file is read, so LerConfiguracao throws instead of
    // returning.
    Ler("[WebService]\nUF=rs\n");
    FAIL();
  } catch (const Erro& e) {
    EXPECT_STREQ(e.what(), "UF inválida");
  }
  // This file has only an empty PathSalvar and no other keys. The failure quotes an empty folder
  // name and names the key PathSalvarPDF, together with the underlying directory error.
  zvtest::GravarTexto(tmp_.Arquivo("zevuvar.ini"), "[Geral]\nPathSalvar=\n");
  TExecucao ex;
  try {
    LerConfiguracao(ex);
    FAIL();
  } catch (const Erro& e) {
    EXPECT_STREQ(
        e.what(),
        "Não foi possível criar a pasta \"\" (chave PathSalvarPDF vazia): Unable to create "
        "directory");
  }
}

// Port 465 turns SSL on when the key is absent, and TLS defaults to on. "s" or "n" set a flag
// explicitly, in either case, and an empty TLS value turns TLS off.
TEST_F(ConfiguracaoTest, Email) {
  struct Caso {
    std::string ini;
    bool ssl, tls;
  } casos[] = {
      {"Port=465\n", true, true},
      {"Port=587\n", false, true},
      {"Port=25\n", false, true},
      {"Port=587\nSSL=s\n", true, true},
      {"Port=465\nSSL=n\nTLS=N\n", false, false},
      {"Port=465\nTLS=\n", true, false},
  };
  for (const auto& c : casos) {
    const TExecucao ex = Ler("[Email]\n" + c.ini);
    EXPECT_EQ(ex.Email.SSL, c.ssl) << c.ini;
    EXPECT_EQ(ex.Email.TLS, c.tls) << c.ini;
  }
}

TEST_F(ConfiguracaoTest, TZD) {
  const double antesDe2030 = CodificarData(2029, 12, 31);
  const double em2030 = CodificarData(2030, 1, 1);
  std::string tzd;
  // AplicarTZD picks the first offset before the given date and the second from that day on. Here
  // 31 Dec 2029 gives -03:00 and 1 Jan 2030 gives -02:00.
  AplicarTZD("-03:00", "01/01/2030", "-02:00", tzd, antesDe2030);
  EXPECT_EQ(tzd, "-03:00");
  AplicarTZD("-03:00", "01/01/2030", "-02:00", tzd, em2030);
  EXPECT_EQ(tzd, "-02:00");
  tzd = "x";
  // An impossible date such as 31/02 leaves the output untouched, so the "x" put in beforehand
  // survives.
  AplicarTZD("-03:00", "31/02/2030", "-02:00", tzd, em2030);
  EXPECT_EQ(tzd, "x");
  // With an unreadable Data in [TZD], the Geral TZD key stays in force.
  const TExecucao ex = Ler("TZD=-04:00\n[TZD]\nAntes=-03:00\nData=xx\nApartir=-02:00\n");
  EXPECT_EQ(ex.componente->Configuracoes.Geral.TZD, "-04:00");
}

// The offset of every date-time written, from a fixed UTC instant: [TZD] switches on the day the
// clock says, Geral/TZD otherwise, the host zone when neither is set.
TEST_F(ConfiguracaoTest, TZDDoRelogio) {
  using namespace std::chrono;
  // Builds a UTC instant from calendar fields, so each case sets the clock's "now" independently
  // of the host.
  const auto instante = [](int a, unsigned m, unsigned d, int h, int min) {
    return TInstante{sys_days{year{a} / month{m} / day{d}} + hours{h} + minutes{min}};
  };
  // Forcing the host zone to UTC makes the case with no zone settings expect +00:00; it is undone
  // after the loop so other tests keep the real zone.
  setenv("TZ", "UTC0", 1);
  tzset();
  // With these bands, 23:30 UTC on 31 Dec 2026 is still before the switch day and shows as 21:30
  // at -02:00. Noon UTC on 1 Jan 2027 is on the switch day and shows as 09:00 at -03:00. When both
  // are set, [TZD] wins over the TZD key.
  const std::string faixas = "[TZD]\nAntes=-02:00\nData=01/01/2027\nApartir=-03:00\n";
  const struct {
    std::string ini;
    TInstante agora;
    std::string esperado;
  } casos[] = {
      {"TZD=-03:00\n", instante(2026, 12, 10, 12, 0), "2026-12-10T09:00:00-03:00"},
      {faixas, instante(2026, 12, 31, 23, 30), "2026-12-31T21:30:00-02:00"},
      {faixas, instante(2027, 1, 1, 12, 0), "2027-01-01T09:00:00-03:00"},
      {"TZD=-04:00\n" + faixas, instante(2027, 1, 1, 12, 0), "2027-01-01T09:00:00-03:00"},
      {"", instante(2026, 12, 10, 12, 0), "2026-12-10T12:00:00+00:00"},
  };
  for (const auto& c : casos) {
    zvtest::GravarTexto(tmp_.Arquivo("zevuvar.ini"), "[Geral]\nPathSalvar=" + tmp_.Arquivo("a") +
                                                         "\nPathSalvarPDF=" + tmp_.Arquivo("p/") +
                                                         "\nPathSalvarXML=" + tmp_.Arquivo("x/") +
                                                         "\n" + c.ini);
    TExecucao ex;
    // The component is created before reading so that its clock can be replaced first;
    // LerConfiguracao then works on this component.
    ex.componente = std::make_unique<TZevuCTe>("");
    const TInstante agora = c.agora;
    ex.componente->Configuracoes.Geral.Relogio.Agora = [agora] { return agora; };
    LerConfiguracao(ex);
    const TDataHoraComFuso d = ex.componente->Configuracoes.Geral.AgoraNoFuso();
    EXPECT_EQ(FormatarDataHora("yyyy-mm-dd", d.dataHora) + "T" +
                  FormatarDataHora("hh:nn:ss", d.dataHora) + d.TZD,
              c.esperado)
        << c.ini;
  }
  unsetenv("TZ");
  tzset();
  try {
    // An offset without the hh:mm form is refused, and the message names the key and the expected
    // format.
    Ler("TZD=-3\n");
    ADD_FAILURE() << "TZD=-3 was accepted";
  } catch (const Erro& e) {
    EXPECT_STREQ(e.what(),
                 "Fuso horário \"-3\" inválido (chave TZD): use o formato -03:00 ou +00:00");
  }
}

// The arguments are the program, the switch, the overwrite flag and the output file. In the first
// run no settings file exists yet, so the template is written with CRLF line ends and an OK line
// goes to the output file.
TEST_F(ConfiguracaoTest, GerarConfigTresCasos) {
  const std::string ini = tmp_.Arquivo("zevuvar.ini");
  const std::string saida = tmp_.Arquivo("saida.txt");
  TExecucao ex;
  ex.argumentos = {"zevuvar", "/GERARCONFIG", "", saida};
  ExecutarGerarConfig(ex);
  const std::string modelo = zvtest::LerTexto(ini);
  EXPECT_EQ(modelo.substr(0, 22), "[Certificado]\r\nNumSeri");
  EXPECT_NE(modelo.find("[Geral]\r\nDACTE=1\r\nFormaEmissao=1\r\nLogoMarca=\r\nSalvar=1\r\n"),
            std::string::npos);
  EXPECT_NE(modelo.find("[WebService]\r\nUF=RS\r\nAmbiente=2\r\n"), std::string::npos);
  EXPECT_NE(modelo.find("[Proxy]\r\nHost=\r\nPorta=\r\nUser=\r\nPass=\r\n"), std::string::npos);
  EXPECT_NE(modelo.find("Destinatarios="), std::string::npos);
  EXPECT_NE(zvtest::LerTexto(saida).find("OK -Arquivo de configuracao gerado com sucesso"),
            std::string::npos);

  // Existing file, no "S": nothing written, no result line.
  zvtest::GravarTexto(ini, "[Geral]\nPathSalvar=x\n");
  std::filesystem::remove(saida);
  ExecutarGerarConfig(ex);
  EXPECT_EQ(zvtest::LerTexto(ini), "[Geral]\nPathSalvar=x\n");
  EXPECT_FALSE(ArquivoExiste(saida));

  // With "S" the existing file is overwritten with exactly the same template as in the first run.
  ex.argumentos[2] = "S";
  ExecutarGerarConfig(ex);
  EXPECT_EQ(zvtest::LerTexto(ini), modelo);
  EXPECT_TRUE(ArquivoExiste(saida));
}
