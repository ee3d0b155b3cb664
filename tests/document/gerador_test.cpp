/*
 * Checks the XML writer TGerador by what it appends to ArquivoFormatoXML and ListaDeAlertas. A
 * table of single-element cases runs each one through GravarCampo on a fresh generator. The other
 * tests open and close groups with GravarGrupo to exercise the alert path, ignored tags,
 * indentation and the Opcoes switches. They then cover the alert format, the CNPJ and CPF writers
 * and writing to a file. Nothing is shared between tests, since each builds its own generator.
 */
#include "document/gerador.h"

#include <gtest/gtest.h>

#include "platform/data_hora.h"
#include "platform/erro.h"
#include "platform/moeda.h"
#include "support/test_support.h"

using namespace zv;

namespace {

// One element written on a fresh generator: the XML it produced and the alert lines.
struct CasoCampo {
  // Names the generated test instance through the lambda of the INSTANTIATE call, so each entry
  // needs a distinct name made of identifier characters.
  const char* nome;
  TTipoCampo tipo;
  const char* tag;
  // ocorrencia 1 marks a required element and 0 an optional one: an empty required value still
  // writes an empty tag with an alert, while an empty or zero optional one writes nothing.
  int minimo, maximo, ocorrencia;
  TValorCampo valor;
  std::string xml;
  std::vector<std::string> alertas;
  // Appended after formatting and outside the length bounds: the date-time case writes 25
  // characters against a maximum of 19 and raises no alert.
  const char* sufixo = "";
};

// One character over xNome's maximum of 60: the alert fires, yet the text is written whole, not
// cut.
const std::string k61 = std::string(61, 'x');

std::vector<CasoCampo> Casos() {
  const TDateTime dia = CodificarData(2024, 3, 5);
  const TDateTime momento = dia + CodificarHora(7, 8, 9);
  // Alerts read "TAG:" + open-group path + " ID:" + id + "/" + tag + "(description) - " + message,
  // with the blanks around " B05 " and " Descr " trimmed and an empty path here. Lengths count
  // characters, not bytes. One short of the minimum passes ("a" against 2), while two short
  // alerts. Integers are zero-padded to the minimum, so 1310100 with minimum 8 becomes 01310100.
  // Extra decimals are rounded and flagged.
  return {
      {"TextoObrigatorioVazio",
       tcTexto,
       "natOp",
       1,
       60,
       1,
       "   ",
       "<natOp/>",
       {"TAG: ID:B05/natOp(Descr) - Nenhum valor informado."}},
      {"TextoOpcionalVazioOmitido", tcTexto, "xCpl", 1, 60, 0, "", "", {}},
      {"Decimal2OpcionalZeroOmitido", tcDecimal2, "vRec", 1, 15, 0, 0.0, "", {}},
      {"Decimal2ObrigatorioZero", tcDecimal2, "vRec", 1, 15, 1, 0.0, "<vRec>0.00</vRec>", {}},
      {"Decimal2ComTresCasas",
       tcDecimal2,
       "vRec",
       1,
       15,
       1,
       1.234,
       "<vRec>1.23</vRec>",
       {"TAG: ID:B05/vRec(Descr) - Numero máximo de casas decimais permitidas 2."}},
      {"Decimal2ArredondaMeioParaCima",
       tcDecimal2,
       "vRec",
       1,
       15,
       1,
       Moeda::DeCentesimosDeMilesimo(101250),
       "<vRec>10.13</vRec>",
       {"TAG: ID:B05/vRec(Descr) - Numero máximo de casas decimais permitidas 2."}},
      {"Decimal3", tcDecimal3, "nPeso", 1, 15, 1, 2.5, "<nPeso>2.500</nPeso>", {}},
      {"Decimal4Negativo", tcDecimal4, "qCarga", 1, 15, 1, -0.25, "<qCarga>-0.2500</qCarga>", {}},
      {"UmCaracterAbaixoDoMinimoSemAlerta", tcTexto, "IE", 2, 14, 1, "a", "<IE>a</IE>", {}},
      {"DoisCaracteresAbaixoDoMinimo",
       tcTexto,
       "IE",
       3,
       14,
       1,
       "ab",
       "<IE>ab</IE>",
       {"TAG: ID:B05/IE(Descr) - Tamanho menor que o mínimo permitido [ab]."}},
      {"AcimaDoMaximoEscritoInteiro",
       tcTexto,
       "xNome",
       1,
       60,
       1,
       k61,
       "<xNome>" + k61 + "</xNome>",
       {"TAG: ID:B05/xNome(Descr) - Tamanho maior que o máximo permitido [" + k61 + "]."}},
      {"InteiroComZerosAEsquerda", tcInteiro, "CEP", 8, 8, 0, 1310100, "<CEP>01310100</CEP>", {}},
      {"InteiroOpcionalZeroOmitido", tcInteiro, "CRT", 1, 1, 0, 0, "", {}},
      {"InteiroObrigatorioZero", tcInteiro, "cUF", 2, 2, 1, 0, "<cUF>00</cUF>", {}},
      {"InteiroNegativo", tcInteiro, "n", 1, 9, 1, -12, "<n>-12</n>", {}},
      {"EscapaERetiraAcentos",
       tcTexto,
       "xObs",
       1,
       60,
       1,
       "São Paulo & <b> \"x\" 'y'",
       "<xObs>Sao Paulo &amp; &lt;b&gt; &quot;x&quot; &#39;y&#39;</xObs>",
       {}},
      {"QuebraDeLinhaViraEspaco",
       tcTexto,
       "xObs",
       1,
       60,
       1,
       "linha1\r\nlinha2\tfim",
       "<xObs>linha1 linha2 fim</xObs>",
       {}},
      {"TamanhoEmCaracteresNaoBytes",
       tcTexto,
       "xMun",
       1,
       10,
       1,
       "AÇÃÉÍÓÚçãé",
       "<xMun>ACAEIOUcae</xMun>",
       {}},
      {"DigitosInvalidos",
       tcDigitos,
       "RNTRC",
       8,
       8,
       1,
       "1234567A",
       "<RNTRC>1234567A</RNTRC>",
       {"TAG: ID:B05/RNTRC(Descr) - Conteúdo inválido."}},
      {"Data", tcData, "dEmi", 10, 10, 1, dia, "<dEmi>2024-03-05</dEmi>", {}},
      {"DataVaziaObrigatoria",
       tcData,
       "dEmi",
       10,
       10,
       1,
       0.0,
       "<dEmi/>",
       {"TAG: ID:B05/dEmi(Descr) - Nenhum valor informado."}},
      {"DataHoraComSufixoForaDoTamanho",
       tcDataHora,
       "dhEmi",
       19,
       19,
       1,
       momento,
       "<dhEmi>2024-03-05T07:08:09-03:00</dhEmi>",
       {},
       "-03:00"},
      {"DataHoraVaziaOpcional", tcDataHora, "dhEmi", 19, 19, 0, 0.0, "", {}, "-03:00"},
      {"Hora", tcHora, "hProg", 8, 8, 1, CodificarHora(23, 5, 0), "<hProg>23:05:00</hProg>", {}},
  };
}

class GravarCampoTabela : public testing::TestWithParam<CasoCampo> {};

TEST_P(GravarCampoTabela, EscreveEAlerta) {
  const CasoCampo& c = GetParam();
  TGerador g;
  g.GravarCampo(c.tipo, " B05 ", c.tag, c.minimo, c.maximo, c.ocorrencia, c.valor, " Descr ",
                c.sufixo);
  EXPECT_EQ(g.ArquivoFormatoXML, c.xml);
  EXPECT_EQ(g.ListaDeAlertas, c.alertas);
}

INSTANTIATE_TEST_SUITE_P(Gerador, GravarCampoTabela, testing::ValuesIn(Casos()),
                         [](const auto& info) { return std::string(info.param.nome); });

// The CT-e writer's opening of the document and of the sender, with an empty sender name.
TEST(Gerador, AlertaDoNomeDoRemetenteVazio) {
  TGerador g;
  // CTe xmlns is listed, so it stays out of the alert path. The group written as infCte is not
  // matched by the listed infCTe entry, which differs in case, so it heads the path in the
  // expected alert.
  g.DefinirTagsIgnoradas("|?xml version|CTe xmlns|infCTe versao|obsCont|obsFisco|");
  const std::string infCte =
      "infCte versao=\"4.00\" Id=\"CTe42240112345678000195570010000000011000000015\"";
  g.GravarGrupo("CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"");
  g.GravarGrupo(infCte);
  g.GravarGrupo("ide", "B01");
  g.GravarGrupo("/ide");
  g.GravarGrupo("rem", "E01");
  g.GravarCampo(tcTexto, "E05", "xNome", 1, 60, 1, "", "Razão Social ou Nome");
  ASSERT_EQ(g.ListaDeAlertas.size(), 1u);
  EXPECT_EQ(g.ListaDeAlertas[0], "TAG:<" + infCte +
                                     "><rem> ID:E05/xNome(Razão Social ou Nome) - Nenhum valor "
                                     "informado.");
  // IDNivel keeps the ID of the last group opened, rem's E01, not the field's E05.
  EXPECT_EQ(g.IDNivel, "E01");
  // ide, closed with nothing inside, is written as a tag pair; only the empty required xNome gets
  // the short form.
  EXPECT_EQ(g.ArquivoFormatoXML, "<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><" + infCte +
                                     "><ide></ide><rem><xNome/>");
}

TEST(Gerador, CaminhoDoNivel) {
  TGerador g;
  // An ignored group never enters the path, even while it is open.
  g.DefinirTagsIgnoradas("|obsCont|");
  g.GravarGrupo("infCTeNorm");
  g.GravarGrupo("obsCont xCampo=\"a\"");
  EXPECT_EQ(g.CaminhoDoNivel(), "<infCTeNorm>");
  g.GravarGrupo("/obsCont");
  g.GravarGrupo("det nItem=\"1\"");
  g.GravarGrupo("prod");
  EXPECT_EQ(g.CaminhoDoNivel(), "<infCTeNorm><det nItem=\"1\"><prod>");
  // Closing a det group cuts everything from the first <det on.
  g.GravarGrupo("/det");
  EXPECT_EQ(g.CaminhoDoNivel(), "<infCTeNorm>");
  g.GravarGrupo("/infCTeNorm");
  EXPECT_EQ(g.CaminhoDoNivel(), "");
}

TEST(Gerador, Identacao) {
  TGerador g;
  // Each line ends in CR LF and is indented by TamanhoIdentacao blanks per open group, so c at
  // depth 2 gets four. Nivel returns to 0 once every group is closed.
  g.Opcoes.IdentarXML = true;
  g.Opcoes.TamanhoIdentacao = 2;
  g.GravarGrupo("a");
  g.GravarGrupo("b");
  g.GravarCampo(tcInteiro, "1", "c", 1, 3, 1, 7);
  g.GravarGrupo("/b");
  g.GravarGrupo("/a");
  EXPECT_EQ(g.ArquivoFormatoXML, "<a>\r\n  <b>\r\n    <c>7</c>\r\n  </b>\r\n</a>\r\n");
  EXPECT_EQ(g.Opcoes.Nivel, 0);
}

TEST(Gerador, OpcoesDeSaida) {
  TGerador g;
  // Together these write natOp as a tag pair, drop the decimals of 5.0 only (5.5 keeps 5.50) and
  // keep the inner run of blanks in "a   b".
  g.Opcoes.TagVaziaNoFormatoResumido = false;
  g.Opcoes.SuprimirDecimais = true;
  g.Opcoes.RetirarEspacos = false;
  g.GravarCampo(tcTexto, "1", "natOp", 1, 60, 1, "");
  g.GravarCampo(tcDecimal2, "2", "v", 1, 15, 1, 5.0);
  g.GravarCampo(tcDecimal2, "3", "w", 1, 15, 1, 5.5);
  g.GravarCampo(tcTexto, "4", "x", 1, 60, 1, "a   b");
  EXPECT_EQ(g.ArquivoFormatoXML, "<natOp></natOp><v>5</v><w>5.50</w><x>a   b</x>");

  TGerador validar;
  // Nothing is appended in this mode, not even by AcrescentarXml, but the empty required natOp
  // still adds its alert.
  validar.Opcoes.SomenteValidar = true;
  validar.GravarGrupo("a");
  validar.GravarCampo(tcTexto, "1", "natOp", 1, 60, 1, "");
  validar.AcrescentarXml("<b/>");
  EXPECT_EQ(validar.ArquivoFormatoXML, "");
  EXPECT_EQ(validar.ListaDeAlertas.size(), 1u);
}

TEST(Gerador, FormatoDoAlertaConfiguravelEMensagemVaziaIgnorada) {
  TGerador g;
  // The placeholders take the ID, tag, message and trimmed description. A message of blanks only
  // adds no alert.
  g.Opcoes.FormatoAlerta = "%ID%|%TAG%|%MSG%|%DESCRICAO%";
  g.IncluirAlerta("A01", "infCTe", "Erro ao gerar a chave da NFe!", "  Chave da NFe ");
  g.IncluirAlerta("A01", "infCTe", "   ", "x");
  EXPECT_EQ(g.ListaDeAlertas,
            std::vector<std::string>{"A01|infCTe|Erro ao gerar a chave da NFe!|Chave da NFe"});
}

// Blanks and punctuation are stripped, then the digit count picks the tag. Eleven digits write CPF
// under the second ID, and fourteen write CNPJ under the first. A bad check digit is still
// written, with an alert. Other counts, such as 2 or 0, write nothing and alert under both IDs
// joined by a dash. With pais 0 an empty CNPJ tag is written and no alert is raised.
TEST(Gerador, CNPJCPF) {
  struct Caso {
    int pais;
    const char* numero;
    const char* xml;
    std::vector<std::string> alertas;
  };
  const Caso casos[] = {
      {1058, " 111.444.777-35 ", "<CPF>11144477735</CPF>", {}},
      {1058,
       "111.444.777-36",
       "<CPF>11144477736</CPF>",
       {"TAG: ID:E03/CPF(CPF) - Conteúdo inválido."}},
      {1058, "11.222.333/0001-81", "<CNPJ>11222333000181</CNPJ>", {}},
      {1058,
       "11222333000182",
       "<CNPJ>11222333000182</CNPJ>",
       {"TAG: ID:E02/CNPJ(CNPJ) - Conteúdo inválido."}},
      {1058, "12", "", {"TAG: ID:E02-E03/CNPJ-CPF(CNPJ/CPF) - Nenhum valor informado."}},
      {1058, "", "", {"TAG: ID:E02-E03/CNPJ-CPF(CNPJ/CPF) - Nenhum valor informado."}},
      {0, "11222333000181", "<CNPJ/>", {}},
  };
  for (const Caso& c : casos) {
    TGerador g;
    g.GravarCNPJCPF("E02", "E03", c.pais, c.numero);
    // The number is streamed into each failure message so a failing row can be told apart.
    EXPECT_EQ(g.ArquivoFormatoXML, c.xml) << c.numero;
    EXPECT_EQ(g.ListaDeAlertas, c.alertas) << c.numero;
  }
}

TEST(Gerador, CNPJ) {
  TGerador g;
  g.GravarCNPJ("D02", "11.222.333/0001-81", true);
  g.GravarCNPJ("H20", "", false);
  // With a last argument of 0, "123" gives an empty CNPJ tag and no alert.
  g.GravarCNPJ("X", "123", true, 0);
  EXPECT_EQ(g.ArquivoFormatoXML, "<CNPJ>11222333000181</CNPJ><CNPJ/>");
  // An empty optional CNPJ writes nothing but still fails the check.
  EXPECT_EQ(g.ListaDeAlertas,
            std::vector<std::string>{"TAG: ID:H20/CNPJ(CNPJ(MF)) - Conteúdo inválido."});
}

TEST(Gerador, GravarArquivoUmaLinha) {
  zvtest::PastaTemporaria pasta;
  TGerador g;
  g.AcrescentarXml("<a>1</a>");
  // The accumulated XML is written followed by CR LF. A path in a missing folder throws Erro
  // rather than returning false.
  EXPECT_TRUE(g.GravarArquivo(pasta.Arquivo("a.xml")));
  EXPECT_EQ(zvtest::LerTexto(pasta.Arquivo("a.xml")), "<a>1</a>\r\n");
  EXPECT_THROW(g.GravarArquivo(pasta.Arquivo("falta/a.xml")), Erro);
}

}  // namespace
