/*
 * Checks TLeitor in its two ways of reading. In text mode, ExtrairGrupo cuts a group out of
 * Arquivo, or out of the group cut at the level above, into Grupo. LerCampo, LerAtributo and
 * LerCNPJCPF then search that text. In node mode, AbrirTexto or AbrirArquivo parses the input into
 * a tree reached through ElementoRaiz, BuscarFilho and the static LerCampoNo. The tests read back
 * what TGerador wrote, pin the conversion error messages and opening errors, open the real-world
 * fixtures, refuse external entities and survive random input.
 */
#include "document/leitor.h"

#include <gtest/gtest.h>

#include <random>

#include "document/gerador.h"
#include "platform/data_hora.h"
#include "platform/erro.h"
#include "platform/formato_regional.h"
#include "support/test_support.h"

using namespace zv;

namespace {

TEST(Leitor, LeDeVoltaOQueOGeradorEscreveu) {
  const TDateTime dia = CodificarData(2024, 2, 29);
  const TDateTime momento = dia + CodificarHora(13, 4, 5);
  TGerador g;
  g.GravarGrupo("doc");
  g.GravarGrupo("grupo Id=\"G&amp;1\"");
  // The writer trims the ends, collapses the double blank, drops the accent and escapes & and <.
  // Reading undoes only the escapes, so the text read back is "Sao Paulo & <Cia>".
  g.GravarCampo(tcTexto, "1", "xNome", 1, 60, 1, "  São  Paulo & <Cia> ");
  g.GravarCampo(tcTexto, "2", "xVazio", 1, 60, 1, "");
  g.GravarCampo(tcInteiro, "3", "CEP", 8, 8, 1, 1310100);
  g.GravarCampo(tcData, "4", "dEmi", 10, 10, 1, dia);
  g.GravarCampo(tcDataHora, "5", "dhEmi", 19, 19, 1, momento, "", "-03:00");
  g.GravarCampo(tcHora, "6", "hProg", 8, 8, 1, CodificarHora(23, 59, 58));
  g.GravarCampo(tcDigitos, "7", "CNPJ", 14, 14, 1, "00123456000191");
  g.GravarCampo(tcDecimal2, "8", "vTPrest", 1, 15, 1, Moeda::DeCentesimosDeMilesimo(12345600));
  g.GravarCampo(tcDecimal3, "9", "nPeso", 1, 15, 1, 0.125);
  g.GravarCampo(tcDecimal4, "10", "qCarga", 1, 15, 1, 7.5);
  // Written as text and read back as tcInteiro64, because the number is too large for int.
  g.GravarCampo(tcTexto, "11", "chave", 1, 60, 1, "99999999999");
  g.GravarGrupo("/grupo");
  g.GravarGrupo("/doc");

  TLeitor l;
  l.AbrirTexto(g.ArquivoFormatoXML);
  // An empty result would mean the group was not found. The call also loads Grupo, which every
  // LerCampo below searches.
  ASSERT_NE(l.ExtrairGrupo(1, "grupo"), "");
  EXPECT_EQ(l.LerCampo(tcTexto, "xNome").Texto(), "Sao Paulo & <Cia>");
  EXPECT_EQ(l.LerCampo(tcTexto, "xVazio").Texto(), "");
  EXPECT_EQ(l.LerCampo(tcInteiro, "CEP").Inteiro(), 1310100);
  EXPECT_EQ(l.LerCampo(tcData, "dEmi").DataHora(), dia);
  EXPECT_DOUBLE_EQ(l.LerCampo(tcDataHora, "dhEmi").DataHora(), momento);
  EXPECT_DOUBLE_EQ(l.LerCampo(tcHora, "hProg").DataHora(), CodificarHora(23, 59, 58));
  EXPECT_EQ(l.LerCampo(tcDigitos, "CNPJ").Texto(), "00123456000191");
  EXPECT_EQ(l.LerCampo(tcDecimal2, "vTPrest").ComoMoeda(), Moeda::DeCentesimosDeMilesimo(12345600));
  EXPECT_DOUBLE_EQ(l.LerCampo(tcDecimal3, "nPeso").Numero(), 0.125);
  EXPECT_DOUBLE_EQ(l.LerCampo(tcDecimal4, "qCarga").Numero(), 7.5);
  EXPECT_EQ(l.LerCampo(tcInteiro64, "chave").Inteiro64(), 99999999999LL);
  EXPECT_EQ(l.LerCNPJCPF(), "00123456000191");
  // The &amp; inside the attribute comes back decoded.
  EXPECT_EQ(l.LerAtributo("Id"), "G&1");

  // The same through the node walk.
  const TNoXml grupo = TLeitor::BuscarFilho(l.ElementoRaiz(), "grupo");
  ASSERT_NE(grupo, nullptr);
  // Node reads take the parent node, type, occurrence counted from 1 and tag. An occurrence that
  // does not exist gives empty text, as the last check shows.
  EXPECT_EQ(TLeitor::LerCampoNo(grupo, tcTexto, 1, "xNome").Texto(), "Sao Paulo & <Cia>");
  EXPECT_EQ(TLeitor::LerCampoNo(grupo, tcInteiro, 1, "CEP").Inteiro(), 1310100);
  EXPECT_DOUBLE_EQ(TLeitor::LerCampoNo(grupo, tcDataHora, 1, "dhEmi").DataHora(), momento);
  EXPECT_DOUBLE_EQ(TLeitor::LerCampoNo(grupo, tcDecimal3, 1, "nPeso").Numero(), 0.125);
  EXPECT_FALSE(TLeitor::LerCampoNo(grupo, tcInteiro64, 1, "chave").Definido());
  EXPECT_EQ(TLeitor::LerCampoNo(grupo, tcTexto, 2, "xNome").Texto(), "");
}

TEST(Leitor, ExtrairGrupoPorNivelEOcorrencia) {
  TLeitor l;
  l.Arquivo =
      "<vPrest><vTPrest>10</vTPrest>"
      "<Comp><xNome>A</xNome></Comp><Comp><xNome>B</xNome></Comp><Comp><xNome>C</xNome></Comp>"
      "</vPrest><imp a=\"1\"><vTotTrib>1.5</vTotTrib></imp>";
  ASSERT_NE(l.ExtrairGrupo(1, "vPrest"), "");
  // The result runs from the start tag up to, but not including, the matching end tag. The
  // occurrence picks the second Comp inside the level-1 group.
  EXPECT_EQ(l.ExtrairGrupo(2, "Comp", 2), "<Comp><xNome>B</xNome>");
  EXPECT_EQ(l.Grupo, "<Comp><xNome>B</xNome>");
  EXPECT_EQ(l.LerCampo(tcTexto, "xNome").Texto(), "B");
  // A missing occurrence returns an empty string and also clears Grupo.
  EXPECT_EQ(l.ExtrairGrupo(2, "Comp", 4), "");
  EXPECT_EQ(l.Grupo, "");
  // Level 2 still searches the vPrest group cut out at level 1.
  EXPECT_EQ(l.ExtrairGrupo(2, "Comp", 3), "<Comp><xNome>C</xNome>");
  // A start tag with attributes; the level 1 text is replaced.
  EXPECT_EQ(l.ExtrairGrupo(1, "imp"), "<imp a=\"1\"><vTotTrib>1.5</vTotTrib>");
  EXPECT_DOUBLE_EQ(l.LerCampo(tcDecimal2, "vTotTrib").Numero(), 1.5);
  // Level 2 now searches imp, which holds no Comp.
  EXPECT_EQ(l.ExtrairGrupo(2, "Comp"), "");
  // Another end tag closes the group.
  EXPECT_EQ(l.ExtrairGrupo(1, "vPrest", 1, "vTPrest"), "<vPrest><vTPrest>10");
  // Levels outside the supported range, such as 0 and 10, return an empty string.
  EXPECT_EQ(l.ExtrairGrupo(0, "vPrest"), "");
  EXPECT_EQ(l.ExtrairGrupo(10, "vPrest"), "");
}

TEST(Leitor, LerCampoNaoInterpretaPrefixosNemTagsVazias) {
  TLeitor l;
  l.AbrirTexto(
      "<ns1:ret xmlns:ns1=\"urn:x\"><ns1:cStat>100</ns1:cStat><cMun>-123</cMun>"
      "<xNome/><ns1:cStat>101</ns1:cStat></ns1:ret>");
  l.ExtrairGrupo(1, "ns1:ret");
  // Tags match literally, so cStat does not find ns1:cStat. The first occurrence wins, giving 100,
  // not 101.
  EXPECT_EQ(l.LerCampo(tcInteiro, "cStat").Inteiro(), 0);
  EXPECT_EQ(l.LerCampo(tcInteiro, "ns1:cStat").Inteiro(), 100);
  // The minus sign is not kept: -123 reads as 123.
  EXPECT_EQ(l.LerCampo(tcInteiro, "cMun").Inteiro(), 123);
  EXPECT_EQ(l.LerCampo(tcTexto, "xNome").Texto(), "");
  // Missing fields read as zero rather than raising an error.
  EXPECT_EQ(l.LerCampo(tcData, "dEmi").DataHora(), 0.0);
  EXPECT_EQ(l.LerCampo(tcDecimal2, "vBC").Numero(), 0.0);

  const TNoXml raiz = l.ElementoRaiz();
  // Node search also needs the full prefixed name, and a null parent gives null.
  EXPECT_EQ(TLeitor::BuscarFilho(raiz, "cStat"), nullptr);
  EXPECT_EQ(TLeitor::LerCampoNo(raiz, tcInteiro, 2, "ns1:cStat").Inteiro(), 101);
  EXPECT_EQ(TLeitor::LerCampoNo(raiz, tcInteiro, 1, "cStat").Inteiro(), 0);
  EXPECT_EQ(TLeitor::BuscarFilho(nullptr, "x"), nullptr);
}

TEST(Leitor, ConversaoMalFormadaLevantaErroDeConversao) {
  struct Caso {
    TTipoCampo tipo;
    const char* conteudo;
    const char* mensagem;
  };
  // The messages show the raw text is prefixed with 0 and has its first dot turned into a comma
  // before conversion. So "1.2.3" fails as '01,2.3', and a negative decimal fails as '0-5,00'. A
  // date with no month part fails on an empty integer, and 99999999999 is too large for the
  // integer type.
  const Caso casos[] = {
      {tcData, "2024-13-01", "Invalid argument to date encode"},
      {tcData, "abcd-01-01", "'abcd' is not a valid integer value"},
      {tcData, "2024", "'' is not a valid integer value"},
      {tcDataHora, "2024-01-01T25:00:00", "Invalid argument to time encode"},
      {tcHora, "1x:00:00", "'1x' is not a valid integer value"},
      {tcDecimal2, "1.2.3", "'01,2.3' is not a valid floating point value"},
      {tcDecimal2, "-5.00", "'0-5,00' is not a valid floating point value"},
      {tcInteiro, "99999999999", "'099999999999' is not a valid integer value"},
  };
  for (const Caso& c : casos) {
    TLeitor l;
    // Grupo is set directly, so LerCampo reads it without any ExtrairGrupo call.
    l.Grupo = std::string("<v>") + c.conteudo + "</v>";
    try {
      l.LerCampo(c.tipo, "v");
      // Only ErroConversao is caught; a read that does not throw, or any other exception, fails
      // the case.
      ADD_FAILURE() << c.conteudo << " did not raise";
    } catch (const ErroConversao& e) {
      EXPECT_STREQ(e.what(), c.mensagem);
    }
  }
}

TEST(Leitor, LerAtributoECNPJCPF) {
  TLeitor l;
  l.Grupo =
      "<infProt Id=\"ID135\"><CNPJ> </CNPJ><CPF>11144477735</CPF>"
      "<Reference URI=\"#CTe123\">";
  EXPECT_EQ(l.LerAtributo("Id"), "ID135");
  // The argument is matched as text, so it may include the element name and the '='.
  EXPECT_EQ(l.LerAtributo("Reference URI="), "#CTe123");
  EXPECT_EQ(l.LerAtributo("versao"), "");
  // The CNPJ holding only a blank is passed over, and the CPF is returned.
  EXPECT_EQ(l.LerCNPJCPF(), "11144477735");
  l.Grupo = "<a Id=x>";
  // An unquoted value is not read.
  EXPECT_EQ(l.LerAtributo("Id"), "");
}

TEST(Leitor, AbrirArquivoReal) {
  TLeitor l;
  const std::string pasta = zvtest::PastaShared() + "/fixtures/real-world/";
  ASSERT_TRUE(l.AbrirArquivo(pasta + "11_cteProc_v400_anon_SC_icms45_29nfe.xml"));
  l.ExtrairGrupo(1, "ide");
  EXPECT_EQ(l.LerCampo(tcTexto, "xMunFim").Texto(), "VARGEM GRANDE PAULISTA");
  l.ExtrairGrupo(1, "compl");
  EXPECT_EQ(l.LerCampo(tcTexto, "xObs").Texto(),
            "Texto fictício para teste: Informação exemplo 1 - Seguradora: 12345678901234");
  // cteProc / CTe / infCte / infCTeNorm / infDoc holds 29 infNFe.
  const TNoXml raiz = l.ElementoRaiz();
  ASSERT_NE(raiz, nullptr);
  const TNoXml infDoc = TLeitor::BuscarFilho(
      TLeitor::BuscarFilho(TLeitor::BuscarFilho(TLeitor::BuscarFilho(raiz, "CTe"), "infCte"),
                           "infCTeNorm"),
      "infDoc");
  ASSERT_NE(infDoc, nullptr);
  // Occurrence 29 exists and 30 does not, so BuscarFilho counts same-named children from 1.
  EXPECT_NE(TLeitor::BuscarFilho(infDoc, "infNFe", 29), nullptr);
  EXPECT_EQ(TLeitor::BuscarFilho(infDoc, "infNFe", 30), nullptr);
  EXPECT_EQ(TLeitor::LerCampoNo(TLeitor::BuscarFilho(infDoc, "infNFe", 1), tcTexto, 1, "chave")
                .Texto()
                .size(),
            44u);

  // Accents removed on request; the text lines end in CR LF.
  ASSERT_TRUE(l.AbrirArquivo(pasta + "11_cteProc_v400_anon_SC_icms45_29nfe.xml", true));
  l.ExtrairGrupo(1, "compl");
  EXPECT_EQ(l.LerCampo(tcTexto, "xObs").Texto(),
            "Texto ficticio para teste: Informacao exemplo 1 - Seguradora: 12345678901234");
  EXPECT_NE(l.Arquivo.find("?>\r\n<cteProc"), std::string::npos);
}

TEST(Leitor, TodosOsArquivosReaisAbrem) {
  for (const char* nome :
       {"01_cteProc_v300_prod_SP_icms00_toma3-rem_1nfe.xml",
        "06_cteProc_v300_prod_RN_icms20_protCStat101.xml",
        "16_procEventoCTe_v200_hom_SP_110110_cce.xml",
        "19_retConsSitCTe_v200_hom_SP_with_procEvento110110.xml",
        "20_retEventoCTe_v200_hom_SP_110110.xml", "24_cteProc_v200_hom_SC_infNF_paper.xml"}) {
    TLeitor l;
    // Each fixture must open without throwing and yield a root element.
    EXPECT_NO_THROW(l.AbrirArquivo(zvtest::PastaShared() + "/fixtures/real-world/" + nome)) << nome;
    EXPECT_NE(l.ElementoRaiz(), nullptr) << nome;
  }
}

TEST(Leitor, EntidadesExternasNaoSaoLidas) {
  zvtest::PastaTemporaria pasta;
  zvtest::GravarTexto(pasta.Arquivo("segredo.txt"), "SEGREDO");
  // The DOCTYPE declares an external entity pointing at a local file. The read of b must not
  // contain that file's text.
  const std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e SYSTEM \"file://" +
                          pasta.Arquivo("segredo.txt") + "\">]><a><b>x&e;y</b></a>";
  zvtest::GravarTexto(pasta.Arquivo("a.xml"), xml);
  TLeitor l;
  l.AbrirArquivo(pasta.Arquivo("a.xml"));
  const std::string b = TLeitor::LerCampoNo(l.ElementoRaiz(), tcTexto, 1, "b").Texto();
  EXPECT_EQ(b.find("SEGREDO"), std::string::npos) << b;
}

TEST(Leitor, ErrosDeAbertura) {
  zvtest::PastaTemporaria pasta;
  TLeitor l;
  // A missing file, mismatched tags and empty text each throw Erro. After these failures no root
  // element is left.
  EXPECT_THROW(l.AbrirArquivo(pasta.Arquivo("nao-existe.xml")), Erro);
  EXPECT_THROW(l.AbrirTexto("<a><b></a>"), Erro);
  EXPECT_THROW(l.AbrirTexto(""), Erro);
  EXPECT_EQ(l.ElementoRaiz(), nullptr);
}

// Random and truncated input: every read ends in a value or a conversion error.
TEST(Leitor, EntradaQualquerNaoDerruba) {
  // A fixed seed makes every run feed the same 2000 inputs.
  std::mt19937 aleatorio(12345);
  const std::string pecas[] = {"<",    ">",    "</", "v",    "a",  "\"",        "=",
                               "Id",   "1",    ".",  "-",    "T",  ":",         "&amp;",
                               "\xC3", "\xA7", " ",  "ns1:", "/>", "2024-01-01"};
  for (int rodada = 0; rodada < 2000; ++rodada) {
    std::string texto;
    // Each input is made of 0 to 39 pieces.
    const int n = static_cast<int>(aleatorio() % 40);
    for (int i = 0; i < n; ++i) texto += pecas[aleatorio() % std::size(pecas)];
    TLeitor l;
    // Arquivo is set before AbrirTexto, so text mode has the input even when parsing throws. In
    // that case ElementoRaiz may be null for the node reads.
    l.Arquivo = texto;
    try {
      l.AbrirTexto(texto);
    } catch (const Erro&) {
    }
    l.ExtrairGrupo(1 + static_cast<int>(aleatorio() % 3), "v",
                   1 + static_cast<int>(aleatorio() % 3));
    l.Grupo = texto;
    // The loop runs one past tcInteiro64, so each read is also tried with a type value beyond the
    // last named one. Only ErroConversao may escape a read.
    for (int tipo = tcTexto; tipo <= tcInteiro64 + 1; ++tipo) {
      try {
        l.LerCampo(static_cast<TTipoCampo>(tipo), "v");
        TLeitor::LerCampoNo(l.ElementoRaiz(), static_cast<TTipoCampo>(tipo), 1, "v");
      } catch (const ErroConversao&) {
      }
    }
    l.LerAtributo("Id");
    l.LerCNPJCPF();
  }
}

}  // namespace
