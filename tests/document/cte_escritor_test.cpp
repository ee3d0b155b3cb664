// The CT-e writer: documents accepted by the official 4.00 schemas once signed, the exact text of a
// fixed document, and the rules of the element tables (alerts, conditions, foreign addresses,
// payer indicator, layout spellings).
#include "document/cte_escritor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cte_xml_apoio.h"
#include "platform/erro.h"
#include "support/cte_exemplo.h"
#include "support/test_support.h"

namespace {

using namespace zv;
using zvtest::CriarCTeRodoviario;

// The result of one GerarXml call: the success flag, the text written and the alert lines.
struct Escrito {
  bool ok = false;
  std::string xml;
  std::vector<std::string> alertas;
};

// A new writer is built on each call because a reused writer keeps adding alerts, as
// SegundaExecucaoAcumulaAlertas shows.
Escrito Escrever(TCTe& cte, TCTeW::TGeradorOpcoes opcoes = {}) {
  TCTeW w(cte);
  w.Opcoes = opcoes;
  Escrito r;
  r.ok = w.GerarXml();
  r.xml = w.Gerador.ArquivoFormatoXML;
  r.alertas = w.Gerador.ListaDeAlertas;
  return r;
}

bool Contem(const std::string& texto, const std::string& trecho) {
  return texto.find(trecho) != std::string::npos;
}

int Ocorrencias(const std::string& texto, const std::string& trecho) {
  int n = 0;
  // The search resumes one character after each hit, so overlapping occurrences are counted too.
  for (std::size_t p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + 1))
    ++n;
  return n;
}

// Joins the alerts, one per line, to explain a failed expectation.
std::string Alertas(const Escrito& e) {
  std::string todos;
  for (const auto& a : e.alertas) todos += a + "\n";
  return todos;
}

// --- Documents the authority's schemas accept -------------------------------------------------

struct Variante {
  const char* nome;
  void (*ajustar)(TCTe&);
};

// Each variant turns the full road example into another kind of document. Each must write without
// alerts and pass the schemas once signed.
const Variante kVariantes[] = {
    {"normal com todos os grupos", [](TCTe&) {}},
    {"complemento", [](TCTe& c) { zvtest::TornarComplemento(c); }},
    {"substituto", [](TCTe& c) { zvtest::TornarSubstituto(c); }},
    {"nota em papel", [](TCTe& c) { zvtest::AdicionarNotaPapel(c); }},
    {"outro documento", [](TCTe& c) { zvtest::AdicionarOutroDocumento(c); }},
    {"globalizado",
     [](TCTe& c) {
       // The observation is needed as well as the flag, since the infGlobalizado group is written
       // only when both are present.
       c.Ide.indGlobalizado = true;
       c.infCTeNorm->infGlobalizado.xObs = "CT-E GLOBALIZADO CONFORME REGIME ESPECIAL";
     }},
    {"tomador pelo papel, periodo e hora",
     [](TCTe& c) {
       c.Ide.Toma03.Toma = tmDestinatario;
       auto periodo = std::make_unique<TnoPeriodo>();
       periodo->tpPer = 4;
       periodo->dIni = CodificarData(2024, 5, 12);
       periodo->dFim = CodificarData(2024, 5, 14);
       c.Compl->Entrega->tpPer = std::move(periodo);
       auto hora = std::make_unique<TcomHora>();
       hora->tpHor = 1;
       hora->hProg = CodificarHora(9, 15, 0);
       c.Compl->Entrega->tpHor = std::move(hora);
     }},
    {"ICMS 20",
     [](TCTe& c) {
       // SituTrib chooses which ICMS group is written, so the group for that situation must be
       // filled. A situation without its group leaves ICMS empty.
       c.Imp.ICMS.SituTrib = cst20;
       c.Imp.ICMS.CST20 = {cst20, zvtest::Valor(10), zvtest::Valor(1350), zvtest::Valor(12),
                           zvtest::Valor(162)};
     }},
    {"ICMS 45",
     [](TCTe& c) {
       c.Imp.ICMS.SituTrib = cst41;
       // The CST45 group is the one written for situation cst41.
       c.Imp.ICMS.CST45.CST = cst41;
     }},
    {"ICMS 60",
     [](TCTe& c) {
       c.Imp.ICMS.SituTrib = cst60;
       c.Imp.ICMS.CST60 = {cst60, zvtest::Valor(1500), zvtest::Valor(180), zvtest::Valor(12),
                           zvtest::Valor(5)};
     }},
    {"ICMS 90",
     [](TCTe& c) {
       c.Imp.ICMS.SituTrib = cst90;
       c.Imp.ICMS.CST90.CST = cst90;
       c.Imp.ICMS.CST90.pRedBC = zvtest::Valor(20);
       c.Imp.ICMS.CST90.vBC = zvtest::Valor(1200);
       c.Imp.ICMS.CST90.pICMS = zvtest::Valor(12);
       c.Imp.ICMS.CST90.vICMS = zvtest::Valor(144);
       c.Imp.ICMS.CST90.vCred = zvtest::Valor(3);
     }},
    {"ICMS outra UF",
     [](TCTe& c) {
       c.Imp.ICMS.SituTrib = cst90OutraUF;
       c.Imp.ICMS.ICMSOutraUF = {cst90OutraUF,     zvtest::Valor(0),   zvtest::Valor(1500),
                                 zvtest::Valor(7), zvtest::Valor(105), ""};
     }},
    {"Simples Nacional",
     [](TCTe& c) {
       c.Imp.ICMS.SituTrib = cstIndSN;
       c.Imp.ICMS.ICMSSN.indSN = 1;
       // The Simples Nacional indicator is paired with an issuer CRT of 1.
       c.Emit.CRT = 1;
     }},
};

class CTeAceitoPeloSchema : public testing::TestWithParam<Variante> {};

TEST_P(CTeAceitoPeloSchema, EscritoSemAlertaAssinadoEValido) {
  auto cte = CriarCTeRodoviario();
  GetParam().ajustar(*cte);
  const Escrito e = Escrever(*cte);
  EXPECT_TRUE(e.ok) << Alertas(e);
  // Validation runs on the signed text, as the schemas expect the signature in the document.
  const std::string assinado = zvtest::AssinarCTe(e.xml);
  EXPECT_EQ(zvtest::ErrosDoCTe(assinado), "") << assinado;
}

// gtest test names allow only letters, digits and underscores, so every other character of the
// case name becomes '_'.
INSTANTIATE_TEST_SUITE_P(Variantes, CTeAceitoPeloSchema, testing::ValuesIn(kVariantes),
                         [](const auto& info) {
                           std::string nome;
                           for (char c : std::string(info.param.nome))
                             nome += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return nome;
                         });

TEST(CTeAssinado, AssinaturaConfereComXmlsec) {
  auto cte = CriarCTeRodoviario();
  const std::string assinado = zvtest::AssinarCTe(Escrever(*cte).xml);
  zvtest::PastaTemporaria pasta;
  zvtest::GravarTexto(pasta.Arquivo("cte.xml"), assinado);
  // xmlsec1 must trust both the root and the intermediate certificate. The --id-attr option tells
  // it that the Id attribute of infCte is what the Reference URI points to; exit code 0 means the
  // signature verified.
  const auto r =
      zvtest::Executar({"xmlsec1", "--verify", "--trusted-pem", zvtest::Pki().caRaiz,
                        "--trusted-pem", zvtest::Pki().caIntermediaria, "--id-attr:Id",
                        "http://www.portalfiscal.inf.br/cte:infCte", pasta.Arquivo("cte.xml")});
  EXPECT_EQ(r.codigo, 0) << r.saida;
}

// Layout 4.00 has no annulment CT-e: the writer still writes it, the schema rejects it.
TEST(CTeAnulacao, EscritoMasRecusadoPeloSchema) {
  auto cte = CriarCTeRodoviario();
  cte->Ide.tpCTe = tcAnulacao;
  cte->InfCteAnu.chCte = zvtest::ChaveExemplo(57, 998, zvtest::kCnpjEmitenteExemplo);
  cte->InfCteAnu.dEmi = CodificarData(2024, 5, 9);
  const Escrito e = Escrever(*cte);
  // tpCTe 2 is written and infCteAnu sits right before autXML, with no infCTeNorm. The schema
  // errors name both elements.
  EXPECT_TRUE(Contem(e.xml, "<tpCTe>2</tpCTe>"));
  EXPECT_TRUE(Contem(e.xml, "<infCteAnu><chCte>" + cte->InfCteAnu.chCte +
                                "</chCte><dEmi>2024-05-09</dEmi></infCteAnu><autXML>"));
  EXPECT_FALSE(Contem(e.xml, "<infCTeNorm>"));
  const std::string erros = zvtest::ErrosDoCTe(zvtest::AssinarCTe(e.xml));
  EXPECT_TRUE(Contem(erros, "tpCTe")) << erros;
  EXPECT_TRUE(Contem(erros, "infCteAnu")) << erros;
}

// --- The exact text of a fixed document -------------------------------------------------------

TEST(CTeEscritoExato, DocumentoFixoIgualAoArquivoEsperado) {
  auto cte = CriarCTeRodoviario();
  // Fixed signature values make the whole text deterministic, so it can be compared byte for byte
  // with the stored file.
  cte->signature.DigestValue = "ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGk=";
  cte->signature.SignatureValue = "c2lnbmF0dXJl+dmFsdWU/c2lnbmF0dXJlIHZhbHVl==";
  cte->signature.X509Certificate = "Y2VydGlmaWNhZG8gZGUgdGVzdGU=";
  const Escrito e = Escrever(*cte);
  EXPECT_TRUE(e.ok) << Alertas(e);
  const std::string esperado =
      zvtest::LerTexto(zvtest::PastaFonte() + "/tests/fixtures/xml/cte_rodoviario_esperado.xml");
  EXPECT_EQ(e.xml, esperado);
  // The writer stores its results in the model: the Id with the "CTe" prefix, the computed check
  // digit and the signature URI without the prefix.
  EXPECT_EQ(cte->infCTe.ID, "CTe42240511222333000181570010000012341123456780");
  EXPECT_EQ(cte->Ide.cDV, 0);
  EXPECT_EQ(cte->signature.URI, "42240511222333000181570010000012341123456780");
}

// --- Key and check digit ----------------------------------------------------------------------

TEST(CTeChave, DigitoInformadoDiferenteLevantaErroSemEscrever) {
  auto cte = CriarCTeRodoviario();
  cte->Ide.cDV = 7;
  TCTeW w(*cte);
  try {
    // With true, a cDV that differs from the computed digit throws Erro instead of being replaced.
    w.GerarXml(true);
    FAIL() << "no error";
  } catch (const Erro& e) {
    EXPECT_STREQ(e.what(), "cDV informado diferente do calculado. Informado: 7, calculado: 0");
  }
  EXPECT_EQ(w.Gerador.ArquivoFormatoXML, "");
  // Even though the call threw, the computed digit is already in the model, while the output text
  // stays empty.
  EXPECT_EQ(cte->Ide.cDV, 0);
}

TEST(CTeChave, SemConferenciaODigitoESubstituido) {
  auto cte = CriarCTeRodoviario();
  cte->Ide.cDV = 7;
  const Escrito e = Escrever(*cte);
  // Without the check, the wrong digit is silently replaced in both the text and the model.
  EXPECT_TRUE(Contem(e.xml, "<cDV>0</cDV>"));
  EXPECT_EQ(cte->Ide.cDV, 0);
}

TEST(CTeChave, ChaveQueNaoSeFormaViraAlerta) {
  auto cte = CriarCTeRodoviario();
  // A negative number makes the key impossible to build. The Id then stays empty and the failure
  // becomes the first alert instead of an exception.
  cte->Ide.nCT = -1;
  const Escrito e = Escrever(*cte);
  EXPECT_FALSE(e.ok);
  EXPECT_EQ(cte->infCTe.ID, "");
  ASSERT_FALSE(e.alertas.empty());
  EXPECT_TRUE(
      Contem(e.alertas.front(), "ID:A01/infCTe(Chave da NFe) - Erro ao gerar a chave da NFe!."))
      << e.alertas.front();
}

TEST(CTeChave, CodigoNumericoSorteadoNaoVoltaAoDocumento) {
  auto cte = CriarCTeRodoviario();
  // A zero code asks for a random one. The drawn code goes into the key and the cCT element, but
  // the model keeps 0.
  cte->Ide.cCT = 0;
  const Escrito e = Escrever(*cte);
  EXPECT_EQ(cte->Ide.cCT, 0);
  const std::string chave = cte->infCTe.ID.substr(3);
  // Index 35 of the bare key is the start of the eight-digit code field.
  EXPECT_TRUE(Contem(e.xml, "<cCT>" + chave.substr(35, 8) + "</cCT>"));
}

// --- Alert lines ------------------------------------------------------------------------------

TEST(CTeAlertas, LinhaCompletaDoNomeVazioDoRemetente) {
  auto cte = CriarCTeRodoviario();
  cte->Rem.xNome = "";
  const Escrito e = Escrever(*cte);
  EXPECT_FALSE(e.ok);
  ASSERT_EQ(e.alertas.size(), 1u) << Alertas(e);
  // The alert line gives the path of open tags, then the element id, name, description and
  // problem. The empty name is still written as <xNome/>, and the rest of the group follows.
  EXPECT_EQ(e.alertas[0], "TAG:<infCte versao=\"4.00\" Id=\"" + cte->infCTe.ID +
                              "\"><rem> ID:E05/xNome(Razão Social ou Nome) - Nenhum valor "
                              "informado.");
  EXPECT_TRUE(Contem(e.xml, "<xFant>REMETENTE</xFant>"));
  EXPECT_TRUE(Contem(e.xml, "</CNPJ><IE>254987654</IE><xNome/><xFant>"));
}

TEST(CTeAlertas, SegundaExecucaoAcumulaAlertas) {
  auto cte = CriarCTeRodoviario();
  cte->Rem.xNome = "";
  TCTeW w(*cte);
  w.GerarXml();
  const std::string primeiro = w.Gerador.ArquivoFormatoXML;
  w.GerarXml();
  // The second run adds its alert to those of the first while the text is rewritten the same, so
  // the list grows to two.
  EXPECT_EQ(w.Gerador.ListaDeAlertas.size(), 2u);
  EXPECT_EQ(w.Gerador.ArquivoFormatoXML, primeiro);
}

struct CasoAlerta {
  const char* nome;
  void (*ajustar)(TCTe&);
  const char* alerta;  // the part after "TAG:<path> "
};

// Each change must raise exactly one alert. 4205408 differs from the valid 4205407 only in its
// last digit. Applying ^= 1 to the last key character swaps it with its digit neighbour (0 and 1,
// ... 8 and 9), so it stays a digit but the check digit no longer matches.
const CasoAlerta kCasosAlerta[] = {
    {"UF invalida", [](TCTe& c) { c.Ide.cUF = 99; },
     "ID:B02/cUF(Código do UF (Unidade da Federação)) - Conteúdo inválido."},
    {"municipio de envio invalido", [](TCTe& c) { c.Ide.cMunEnv = 4205408; },
     "ID:B16/cMunEnv(Código do Município onde o CT-e está sendo emitido) - Conteúdo inválido."},
    {"municipio do emitente invalido", [](TCTe& c) { c.Emit.EnderEmit.cMun = 4205408; },
     "ID:D11/cMun(Código do Município) - Conteúdo inválido."},
    {"UF do destinatario invalida", [](TCTe& c) { c.Dest.EnderDest.UF = "XX"; },
     "ID:H16/UF(Sigla da UF) - Conteúdo inválido."},
    {"componente sem nome", [](TCTe& c) { c.vPrest.Comp.Add().vComp = zvtest::Valor(10); },
     "ID:I04/xNome(Nome do Componente) - Nenhum valor informado."},
    {"sem quantidade de carga", [](TCTe& c) { c.infCTeNorm->infCarga.InfQ.Clear(); },
     "ID:L05/infQ(Informações de quantidades da Carga) - Tamanho menor que o mínimo "
     "permitido0."},
    {"chave de NF-e invalida", [](TCTe& c) { c.infCTeNorm->infDoc.infNFe[0].chave[43] ^= 1; },
     "ID:E46/chave(Chave de acesso das NF-e referenciadas) - Conteúdo inválido."},
    {"rateio longo",
     [](TCTe& c) { c.infCTeNorm->infDoc.infNFe[1].InfUnidCarga[0].qtdRat = 1234.5; },
     "ID:290/qtdRat(Quantidade rateada (Peso, Volume)) - Tamanho maior que o máximo permitido "
     "[1234,5]."},
    {"globalizado com observacao curta",
     [](TCTe& c) {
       c.Ide.indGlobalizado = true;
       c.infCTeNorm->infGlobalizado.xObs = "CURTA DEMA";
     },
     "ID:387/xObs(Preencher com informações adicionais, legislação do regime especial, etc) - "
     "Tamanho menor que o mínimo permitido [CURTA DEMA]."},
    {"regime tributario nao informado", [](TCTe& c) { c.Emit.CRT = -1; },
     "ID:D05.1/CRT(Codigo do Regime Tributario) - Nenhum valor informado."},
    {"tres casas no valor", [](TCTe& c) { c.vPrest.vRec = zvtest::Valor(1500.125); },
     "ID:I03/vRec(Valor a Receber) - Numero máximo de casas decimais permitidas 2."},
};

class CTeAlertaDaTabela : public testing::TestWithParam<CasoAlerta> {};

TEST_P(CTeAlertaDaTabela, UmaLinhaComIdTagEDescricao) {
  auto cte = CriarCTeRodoviario();
  GetParam().ajustar(*cte);
  const Escrito e = Escrever(*cte);
  EXPECT_FALSE(e.ok);
  ASSERT_EQ(e.alertas.size(), 1u) << Alertas(e);
  const std::string& linha = e.alertas[0];
  // Only the text after " ID:" is compared, so the path of open tags may vary; substr drops the
  // space in front of "ID:".
  ASSERT_TRUE(linha.rfind("TAG:", 0) == 0) << linha;
  EXPECT_EQ(linha.substr(linha.find(" ID:") + 1), GetParam().alerta);
}

INSTANTIATE_TEST_SUITE_P(Tabela, CTeAlertaDaTabela, testing::ValuesIn(kCasosAlerta),
                         [](const auto& info) {
                           std::string nome;
                           for (char c : std::string(info.param.nome))
                             nome += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return nome;
                         });

TEST(CTeAlertas, ListaAcimaDe990ItensAlertaEEscreveTodos) {
  auto cte = CriarCTeRodoviario();
  auto& nfe = cte->infCTeNorm->infDoc.infNFe;
  // The second NF-e key is reused so that only the count, not the content, can raise an alert.
  const std::string chave = nfe[1].chave;
  while (nfe.Count() < 991) nfe.Add().chave = chave;
  const Escrito e = Escrever(*cte);
  ASSERT_EQ(e.alertas.size(), 1u) << Alertas(e);
  EXPECT_TRUE(Contem(e.alertas[0],
                     "ID:E45/nItem(Informações da Nota Fiscal Eletrônica) - "
                     "Número de ocorrências maior que o máximo permitido - "
                     "Máximo 990."));
  // The list is written in full, beyond the 990 limit it alerts on.
  EXPECT_EQ(Ocorrencias(e.xml, "<infNFe>"), 991);
}

TEST(CTeAlertas, InscricoesDeSuframaSoConferidasQuandoPedido) {
  auto cte = CriarCTeRodoviario();
  // This free-zone number is written without complaint unless ValidarInscricoes is set.
  cte->Dest.ISUF = "123456780";
  EXPECT_TRUE(Escrever(*cte).ok);
  TCTeW::TGeradorOpcoes opcoes;
  opcoes.ValidarInscricoes = true;
  const Escrito e = Escrever(*cte, opcoes);
  // The example's NF-e PIN fails the free-zone check too.
  ASSERT_EQ(e.alertas.size(), 2u) << Alertas(e);
  // The recipient's alert comes before the NF-e's, following the order in which the groups are
  // written.
  EXPECT_TRUE(Contem(e.alertas[0], "ID:H07/ISUF(Inscrição na SUFRAMA) - Conteúdo inválido."));
  EXPECT_TRUE(Contem(e.alertas[1], "ID:E47/PIN(Inscrição na SUFRAMA) - Conteúdo inválido."));
}

// --- Payer indicator --------------------------------------------------------------------------

struct CasoTomador {
  const char* numero;
  const char* ie;
  // The expected text is what is written between </xDetRetira> and <toma3>.
  const char* esperado;  // the indIEToma element, or "" when none is written
};

class CTeIndicadorTomador : public testing::TestWithParam<CasoTomador> {};

TEST_P(CTeIndicadorTomador, CalculadoPeloCadastroDoRemetente) {
  auto cte = CriarCTeRodoviario();
  cte->Ide.Toma03.Toma = tmRemetente;
  // The value in the model is ignored; the indicator comes from the sender's number and IE.
  cte->Ide.indIEToma = "5";  // as read from some file: never written
  cte->Rem.CNPJCPF = GetParam().numero;
  cte->Rem.IE = GetParam().ie;
  const std::string xml = Escrever(*cte).xml;
  // 13 is the length of "</xDetRetira>", so the snippet starts right after it.
  const std::string trecho = xml.substr(xml.find("</xDetRetira>") + 13);
  EXPECT_EQ(trecho.substr(0, trecho.find("<toma3>")), GetParam().esperado);
  EXPECT_TRUE(Contem(xml, "<toma3><toma>0</toma></toma3></ide>"));
  EXPECT_FALSE(Contem(xml, "<toma4>"));
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, CTeIndicadorTomador,
    testing::Values(CasoTomador{"11444777000161", "ISENTO", "<indIEToma>2</indIEToma>"},
                    CasoTomador{"11444777000161", " 254987654 ", "<indIEToma>1</indIEToma>"},
                    CasoTomador{"11444777000161", "", "<indIEToma>9</indIEToma>"},
                    CasoTomador{"11144477735", "254987654", "<indIEToma>9</indIEToma>"},
                    CasoTomador{"  ", "ISENTO", ""}));

TEST(CTeTomador, OutroTomadorSemNomeNemIENaoEscreveGrupo) {
  auto cte = CriarCTeRodoviario();
  // With no IE and a blank name the other-payer group is dropped, and no toma3 appears in its
  // place.
  cte->Ide.Toma4.IE = "";
  cte->Ide.Toma4.xNome = " ";
  const std::string xml = Escrever(*cte).xml;
  EXPECT_FALSE(Contem(xml, "<toma4>"));
  EXPECT_FALSE(Contem(xml, "<toma3>"));
}

// --- Addresses --------------------------------------------------------------------------------

TEST(CTeEndereco, RemetenteNoExteriorComDocumentoBrasileiro) {
  auto cte = CriarCTeRodoviario();
  // Country 0 puts the address abroad: municipality 9999999, EXTERIOR and UF EX are written. The
  // Brazilian CNPJ and the CEP stay as given.
  cte->Rem.EnderReme.cPais = 0;
  const std::string xml = Escrever(*cte).xml;
  EXPECT_TRUE(Contem(xml, "<rem><CNPJ>11444777000161</CNPJ>"));
  EXPECT_TRUE(Contem(xml,
                     "<xBairro>CENTRO</xBairro><cMun>9999999</cMun><xMun>EXTERIOR</xMun>"
                     "<CEP>88020000</CEP><UF>EX</UF><xPais>BRASIL</xPais></enderReme>"));
}

TEST(CTeEndereco, TomadorNoExteriorTemCNPJVazio) {
  auto cte = CriarCTeRodoviario();
  cte->Ide.Toma4.EnderToma.cPais = 0;
  const std::string xml = Escrever(*cte).xml;
  // Abroad, the payer's CNPJ is written as an empty element.
  EXPECT_TRUE(Contem(xml, "<toma4><toma>4</toma><CNPJ/><IE>"));
  EXPECT_TRUE(Contem(xml, "<cMun>9999999</cMun><xMun>EXTERIOR</xMun>"));
}

TEST(CTeEndereco, EmitenteSempreBrasileiro) {
  auto cte = CriarCTeRodoviario();
  // The issuer's country is ignored, so its own municipality and state are kept.
  cte->Emit.EnderEmit.cPais = 0;
  const std::string xml = Escrever(*cte).xml;
  EXPECT_TRUE(Contem(xml,
                     "<cMun>4205407</cMun><xMun>FLORIANOPOLIS</xMun><CEP>88010000</CEP>"
                     "<UF>SC</UF><fone>4832221000</fone></enderEmit>"));
}

TEST(CTeEndereco, NumeroCompletadoSoComAjuste) {
  auto cte = CriarCTeRodoviario();
  // By default the single-digit number is padded to three places.
  EXPECT_TRUE(Contem(Escrever(*cte).xml, "<nro>005</nro>"));
  TCTeW::TGeradorOpcoes opcoes;
  opcoes.AjustarTagNro = false;
  const std::string xml = Escrever(*cte, opcoes).xml;
  EXPECT_TRUE(Contem(xml, "<xLgr>RUA DAS FLORES</xLgr><nro>5</nro>"));
  // With AjustarTagNro off, both the one-digit and the two-digit number are written as given.
  EXPECT_TRUE(Contem(xml, "<nro>12</nro>"));
}

TEST(CTeEndereco, NomeDoMunicipioDoArquivoDaUF) {
  zvtest::PastaTemporaria pasta;
  // The file name carries the state code, and each CRLF line holds a municipality code, a space
  // and the name.
  zvtest::GravarTexto(pasta.Arquivo("MunIBGE-UF42.txt"),
                      "4205308 FRAIBURGO\r\n4205407 Florianópolis\r\n4209102 JOINVILLE\r\n");
  auto cte = CriarCTeRodoviario();
  TCTeW::TGeradorOpcoes opcoes;
  opcoes.NormatizarMunicipios = true;
  // The folder is joined directly with the file name, so it must end in "/".
  opcoes.PathArquivoMunicipios = pasta.Caminho() + "/";
  const Escrito e = Escrever(*cte, opcoes);
  // The name comes from the file with its accents removed, replacing the document's own spelling.
  EXPECT_TRUE(Contem(e.xml, "<cMun>4205407</cMun><xMun>Florianopolis</xMun><CEP>88010000"));
  // No file for SP: the document's own name stays.
  EXPECT_TRUE(Contem(e.xml, "<cMun>3550308</cMun><xMun>SAO PAULO</xMun>"));
  // A missing municipality file raises no alert.
  EXPECT_TRUE(e.ok) << Alertas(e);
}

// --- Group conditions -------------------------------------------------------------------------

TEST(CTeGrupos, ComplAusenteOuVazio) {
  auto cte = CriarCTeRodoviario();
  cte->Compl.reset();
  EXPECT_FALSE(Contem(Escrever(*cte).xml, "<compl"));
  cte->Compl = std::make_unique<TCompl>();
  // An empty Compl still writes an open and a close tag, while a null one writes nothing.
  EXPECT_TRUE(Contem(Escrever(*cte).xml, "</ide><compl></compl><emit>"));
}

TEST(CTeGrupos, CadaPontoDePassagemEmSeuGrupo) {
  auto cte = CriarCTeRodoviario();
  // The example already has two passage points; the added one gets its own <pass> group like them.
  cte->Compl->fluxo->pass->Add().xPass = "PoA";
  EXPECT_TRUE(Contem(Escrever(*cte).xml,
                     "<xOrig>FLN</xOrig><pass><xPass>JOI</xPass></pass>"
                     "<pass><xPass>CWB</xPass></pass><pass><xPass>PoA</xPass>"
                     "</pass><xDest>SAO</xDest>"));
}

TEST(CTeGrupos, SituacaoSemGrupoDeixaICMSVazio) {
  auto cte = CriarCTeRodoviario();
  cte->Imp.ICMS.SituTrib = cst10;
  // cst10 has no group of its own, so the ICMS element is written empty.
  EXPECT_TRUE(Contem(Escrever(*cte).xml, "<imp><ICMS></ICMS><vTotTrib>"));
}

TEST(CTeGrupos, ComponenteSemNomeEValorEIgnorado) {
  auto cte = CriarCTeRodoviario();
  cte->vPrest.Comp.Add();
  const Escrito e = Escrever(*cte);
  EXPECT_TRUE(e.ok) << Alertas(e);
  // A component with neither name nor value is skipped without an alert, leaving the example's two
  // components.
  EXPECT_EQ(Ocorrencias(e.xml, "<Comp>"), 2);
}

TEST(CTeGrupos, ExpedidorERecebedorSoQuandoPresentes) {
  auto cte = CriarCTeRodoviario();
  cte->Exped.reset();
  cte->Receb->CNPJCPF = "";
  cte->Receb->xNome = "";
  const std::string xml = Escrever(*cte).xml;
  // A null expeditor and a recipient with blank number and name are both left out.
  EXPECT_TRUE(Contem(xml, "</rem><dest>"));
}

TEST(CTeGrupos, ComplementoNaoTemConteudoNormal) {
  auto cte = CriarCTeRodoviario();
  zvtest::TornarComplemento(*cte);
  const std::string xml = Escrever(*cte).xml;
  EXPECT_FALSE(Contem(xml, "<infCTeNorm>"));
  EXPECT_TRUE(Contem(
      xml, "</imp><infCteComp><chCTe>" + cte->infCteComp.Chave + "</chCTe></infCteComp><autXML>"));
}

TEST(CTeGrupos, SubstitutoTemInfCteSubDentroDoConteudoNormal) {
  auto cte = CriarCTeRodoviario();
  EXPECT_FALSE(Contem(Escrever(*cte).xml, "<infCteSub>"));
  zvtest::TornarSubstituto(*cte);
  // infCteSub is written inside infCTeNorm, after cobr, with the payer-change indicator.
  EXPECT_TRUE(Contem(Escrever(*cte).xml, "</cobr><infCteSub><chCte>" + cte->infCteSub.chCte +
                                             "</chCte><indAlteraToma>1</indAlteraToma>"
                                             "</infCteSub></infCTeNorm>"));
}

TEST(CTeGrupos, SemDocumentosNaoHaInfDoc) {
  auto cte = CriarCTeRodoviario();
  cte->infCTeNorm->infDoc.infNFe.Clear();
  // With the NF-e list emptied, infDoc is not written and infCarga is followed directly by docAnt.
  EXPECT_TRUE(Contem(Escrever(*cte).xml, "</infCarga><docAnt>"));
}

TEST(CTeGrupos, SoOPrimeiroItemDeDocumentosAnteriores) {
  auto cte = CriarCTeRodoviario();
  auto& segundo = cte->infCTeNorm->docAnt->Add();
  Criar(segundo.emiDocAnt).Add().xNome = "OUTRO EMISSOR";
  const std::string xml = Escrever(*cte).xml;
  // Only the first previous-document item is written; the second one added here never appears.
  EXPECT_EQ(Ocorrencias(xml, "<emiDocAnt>"), 1);
  EXPECT_FALSE(Contem(xml, "OUTRO EMISSOR"));
}

TEST(CTeGrupos, GlobalizadoSoComIndicadorEObservacao) {
  auto cte = CriarCTeRodoviario();
  cte->infCTeNorm->infGlobalizado.xObs = "OBSERVACAO DO CTE GLOBALIZADO";
  EXPECT_FALSE(Contem(Escrever(*cte).xml, "<infGlobalizado>"));
  cte->Ide.indGlobalizado = true;
  const std::string xml = Escrever(*cte).xml;
  EXPECT_TRUE(Contem(xml, "<verProc>ZevuVAr 4.0.2</verProc><indGlobalizado>1</indGlobalizado>"));
  EXPECT_TRUE(Contem(xml, "</cobr><infGlobalizado><xObs>OBSERVACAO DO CTE GLOBALIZADO</xObs>"));
  // An observation of blanks counts as absent, even with the indicator set.
  cte->infCTeNorm->infGlobalizado.xObs = "  ";
  EXPECT_FALSE(Contem(Escrever(*cte).xml, "<infGlobalizado>"));
}

TEST(CTeGrupos, SemDuplicatasNaoHaCobr) {
  auto cte = CriarCTeRodoviario();
  cte->Cobr.dup.Clear();
  // With no installments, cobr is dropped and infModal closes infCTeNorm.
  EXPECT_TRUE(Contem(Escrever(*cte).xml, "</infModal></infCTeNorm>"));
}

TEST(CTeModal, RodoviarioEscritoParaQualquerModal) {
  auto cte = CriarCTeRodoviario();
  cte->Ide.modal = mdAereo;
  const std::string xml = Escrever(*cte).xml;
  // The modal code follows the model, but the rodo group is written whatever the modal.
  EXPECT_TRUE(Contem(xml, "<modal>02</modal>"));
  EXPECT_TRUE(Contem(xml, "<infModal versaoModal=\"4.00\"><rodo><RNTRC>12345678</RNTRC>"));
}

TEST(CTeModal, RNTRC) {
  // Masked and padded numbers both come out as the same eight digits, and " isento " is trimmed
  // and upper-cased; each one writes without alert.
  const std::pair<const char*, const char*> casos[] = {
      {"0012345678", "<RNTRC>12345678</RNTRC>"},
      {"RN-1234.5678", "<RNTRC>12345678</RNTRC>"},
      {" isento ", "<RNTRC>ISENTO</RNTRC>"},
  };
  for (const auto& [rntrc, esperado] : casos) {
    auto cte = CriarCTeRodoviario();
    cte->Rodo.RNTRC = rntrc;
    const Escrito e = Escrever(*cte);
    EXPECT_TRUE(Contem(e.xml, esperado)) << rntrc;
    EXPECT_TRUE(e.ok) << rntrc << Alertas(e);
  }
}

// --- Elements and groups that layout 4.00 spells differently or dropped ------------------------

TEST(CTeLeiaute400, GruposEGrafiasDoLeiaute) {
  auto cte = CriarCTeRodoviario();
  const std::string xml = Escrever(*cte).xml;
  // Layout 4.00 spells these elements in mixed case; the lower-case forms must not appear.
  EXPECT_TRUE(Contem(xml, "<xDetRetira>RETIRADA NA FILIAL DO DESTINO</xDetRetira>"));
  EXPECT_FALSE(Contem(xml, "xdetretira"));
  EXPECT_TRUE(Contem(xml, "<noInter><tpHor>4</tpHor><hIni>08:00:00</hIni>"));
  EXPECT_FALSE(Contem(xml, "tphor"));
  // Delivery place and toll voucher are in the model but not in the layout.
  EXPECT_FALSE(Contem(xml, "locEnt"));
  EXPECT_FALSE(Contem(xml, "DEPOSITO CENTRAL"));
  EXPECT_FALSE(Contem(xml, "valePed"));
  EXPECT_FALSE(Contem(xml, "998877"));
}

TEST(CTeLeiaute400, EmissorAnteriorSemInscricaoNaoTemIEVazia) {
  auto cte = CriarCTeRodoviario();
  TemiDocAntCI& emi = cte->infCTeNorm->docAnt->Items(0).emiDocAnt->Items(0);
  emi.CNPJCPF = zvtest::kCpfExemplo;
  // A blank IE is left out instead of being written as an empty element, which the schema would
  // refuse.
  emi.IE = " ";
  const Escrito e = Escrever(*cte);
  EXPECT_TRUE(e.ok) << Alertas(e);
  EXPECT_TRUE(Contem(e.xml, "<emiDocAnt><CPF>11144477735</CPF><xNome>TRANSPORTADORA ANTERIOR"));
  EXPECT_EQ(zvtest::ErrosDoCTe(zvtest::AssinarCTe(e.xml)), "");
}

TEST(CTeLeiaute400, OutroDocumentoSemDataNaoTemElementoVazio) {
  auto cte = CriarCTeRodoviario();
  zvtest::AdicionarOutroDocumento(*cte);
  // A zero date writes no dEmi element at all.
  cte->infCTeNorm->infDoc.infOutros[0].dEmi = 0;
  const Escrito e = Escrever(*cte);
  EXPECT_TRUE(e.ok) << Alertas(e);
  EXPECT_TRUE(Contem(e.xml, "<nDoc>D-55</nDoc><vDocFisc>320.10</vDocFisc>"));
  EXPECT_EQ(zvtest::ErrosDoCTe(zvtest::AssinarCTe(e.xml)), "");
}

// --- QR code and signature --------------------------------------------------------------------

TEST(CTeSuplementar, TextoDoQRCodeEscapado) {
  auto cte = CriarCTeRodoviario();
  const std::string xml = Escrever(*cte).xml;
  EXPECT_TRUE(Contem(xml, "</infCte><infCTeSupl><qrCodCTe>https://")) << xml;
  // The QR code text uses the bare key, and its '&' is escaped as "&amp;" inside the XML.
  EXPECT_TRUE(Contem(
      xml, "?chCTe=" + cte->infCTe.ID.substr(3) + "&amp;tpAmb=2</qrCodCTe></infCTeSupl></CTe>"));
}

struct CasoAssinatura {
  TpcnTagAssinatura opcao;
  bool comValores;
  bool escrita;
};

class CTeTagAssinatura : public testing::TestWithParam<CasoAssinatura> {};

TEST_P(CTeTagAssinatura, EscritaConformeAOpcao) {
  auto cte = CriarCTeRodoviario();
  // The fields are in the order URI, DigestValue, SignatureValue, X509Certificate; the empty URI
  // is left for the writer to fill.
  if (GetParam().comValores) cte->signature = {"", "ZGln", "c2ln", "Y2VydA=="};
  TCTeW::TGeradorOpcoes opcoes;
  opcoes.GerarTagAssinatura = GetParam().opcao;
  const std::string xml = Escrever(*cte, opcoes).xml;
  EXPECT_EQ(Contem(xml, "</infCTeSupl><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"),
            GetParam().escrita);
}

// taNunca never writes the signature and taSempre always does. taSomenteSeAssinada writes it only
// with values, and taSomenteParaNaoAssinada only without them.
INSTANTIATE_TEST_SUITE_P(Tabela, CTeTagAssinatura,
                         testing::Values(CasoAssinatura{taNunca, true, false},
                                         CasoAssinatura{taSempre, false, true},
                                         CasoAssinatura{taSomenteSeAssinada, false, false},
                                         CasoAssinatura{taSomenteSeAssinada, true, true},
                                         CasoAssinatura{taSomenteParaNaoAssinada, false, true},
                                         CasoAssinatura{taSomenteParaNaoAssinada, true, false}));

TEST(CTeTagAssinatura, SoUmValorPresenteNaoBastaNemFaltaTudo) {
  auto cte = CriarCTeRodoviario();
  cte->signature.DigestValue = "ZGln";
  // A signature with one value counts as neither signed nor unsigned, so neither conditional
  // option writes it.
  for (TpcnTagAssinatura opcao : {taSomenteSeAssinada, taSomenteParaNaoAssinada}) {
    TCTeW::TGeradorOpcoes opcoes;
    opcoes.GerarTagAssinatura = opcao;
    EXPECT_FALSE(Contem(Escrever(*cte, opcoes).xml, "<Signature"));
  }
}

TEST(CTeTagAssinatura, ValoresVaziosComElementosAbertosEFechados) {
  auto cte = CriarCTeRodoviario();
  TCTeW::TGeradorOpcoes opcoes;
  opcoes.GerarTagAssinatura = taSempre;
  const Escrito e = Escrever(*cte, opcoes);
  EXPECT_TRUE(e.ok) << Alertas(e);
  // Empty values are written as open and close pairs, not as self-closing elements.
  EXPECT_TRUE(Contem(e.xml,
                     "<DigestValue></DigestValue></Reference></SignedInfo>"
                     "<SignatureValue></SignatureValue><KeyInfo><X509Data>"
                     "<X509Certificate></X509Certificate></X509Data></KeyInfo>"
                     "</Signature></CTe>"));
}

TEST(CTeTagAssinatura, CertificadoLongoNaoAlertaODocumento) {
  auto cte = CriarCTeRodoviario();
  // Inside the document writer, an 1800-character certificate is written whole and raises no
  // alert.
  cte->signature = {"", "ZGln", "c2ln", std::string(1800, 'A')};
  const Escrito e = Escrever(*cte);
  EXPECT_TRUE(e.ok) << Alertas(e);
  EXPECT_TRUE(Contem(e.xml, "<X509Certificate>" + std::string(1800, 'A') + "</X509Certificate>"));
}

TEST(GerarAssinatura, ElementoComURIEAlertas) {
  TSignature s{"4224", "ZGln", "c2ln", std::string(1000, 'B')};
  TGerador g;
  g.ArquivoFormatoXML = "texto anterior";
  // Called on its own, GerarAssinatura alerts on a 1000-character certificate and returns false.
  // The text it produces replaces what was in the buffer instead of being appended, since it
  // starts with <Signature.
  EXPECT_FALSE(GerarAssinatura(s, g));
  EXPECT_EQ(g.ArquivoFormatoXML.rfind("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"
                                      "<SignedInfo><CanonicalizationMethod Algorithm=\"http://"
                                      "www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>",
                                      0),
            0u);
  // The reference points to "#CTe" followed by the given URI.
  EXPECT_TRUE(Contem(g.ArquivoFormatoXML, "<Reference URI=\"#CTe4224\">"));
  ASSERT_EQ(g.ListaDeAlertas.size(), 1u);
  EXPECT_TRUE(Contem(g.ListaDeAlertas[0],
                     "ID:XS21/X509Certificate(X509 Certificate) - Tamanho "
                     "maior que o máximo permitido"));
}

}  // namespace
