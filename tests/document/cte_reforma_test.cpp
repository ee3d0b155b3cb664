// The tax reform groups in the CT-e XML: every IBS/CBS sub-group, vTotDFe, government purchase,
// advance payment, the issuer's free-zone registration, payment links and declarations of
// content are written in schema order (valid against the reform schema package), read back
// into the model and written again to the same signed text; empty optional groups stay out.
#include <gtest/gtest.h>

#include <string>

#include "cte_xml_apoio.h"
#include "document/cte_escritor.h"
#include "support/cte_exemplo.h"
#include "support/cte_reforma_exemplo.h"

namespace {

using namespace zv;
using zvtest::Valor;

// Writes the model with TCTeW and returns the XML text; the writer's alert list is copied out only
// when a pointer is given, so a null pointer skips it.
std::string Escrever(TCTe& cte, std::vector<std::string>* alertas = nullptr) {
  TCTeW w(cte);
  w.GerarXml();
  if (alertas) *alertas = w.Gerador.ListaDeAlertas;
  return w.Gerador.ArquivoFormatoXML;
}

// Empties the NF-e, NF and other-document lists and adds a single infDCe, so a declaration of
// content is the only document the CT-e carries.
void SoDeclaracaoDeConteudo(TCTe& cte) {
  TInfDoc& doc = cte.infCTeNorm->infDoc;
  doc.infNFe.Clear();
  doc.infNF.Clear();
  doc.infOutros.Clear();
  doc.infDCe.Add().chave = zvtest::ChaveExemplo(99, 5);
}

// Full round trip: write with no alerts, sign, pass both schema checks, read back, then write
// again. The second write must equal the signed text, so the read model keeps everything,
// signature included, down to the byte.
TEST(CTeReforma, TodosOsGruposValidosLidosEReescritosIguais) {
  auto original = zvtest::CriarCTeRodoviario();
  zvtest::AdicionarReforma(*original);
  std::vector<std::string> alertas;
  const std::string xml = Escrever(*original, &alertas);
  EXPECT_TRUE(alertas.empty()) << testing::PrintToString(alertas);
  const std::string assinado = zvtest::AssinarCTe(xml);
  EXPECT_EQ(zvtest::ErrosDoCTe(assinado), "");
  auto lido = zvtest::LerCTe(assinado);
  EXPECT_EQ(Escrever(*lido), assinado);

  // The figures land where they belong, codes with their leading zeros.
  ASSERT_TRUE(lido->Imp.IBSCBS);
  const TIBSCBS& t = *lido->Imp.IBSCBS;
  EXPECT_EQ(t.CST, "000");
  EXPECT_EQ(t.cClassTrib, "000001");
  EXPECT_EQ(t.indDoacao, "1");
  ASSERT_TRUE(t.gIBSCBS);
  const TgIBSCBS& g = *t.gIBSCBS;
  EXPECT_EQ(g.vBC, Valor(1500));
  EXPECT_EQ(g.gIBSUF.pIBSUF, Valor(0.1));
  // Only the subgroups that were written come back: inside gIBSUF, gDif and gDevTrib exist while
  // gRed stays absent. gIBSMun shows the opposite pattern.
  ASSERT_TRUE(g.gIBSUF.gDif && g.gIBSUF.gDevTrib);
  EXPECT_FALSE(g.gIBSUF.gRed);
  EXPECT_EQ(g.gIBSUF.gDif->vDif, Valor(0.15));
  EXPECT_EQ(g.gIBSUF.gDevTrib->pDevTrib, Valor(5));
  EXPECT_EQ(g.gIBSUF.vIBSUF, Valor(1.3));
  ASSERT_TRUE(g.gIBSMun.gRed);
  EXPECT_FALSE(g.gIBSMun.gDif);
  EXPECT_EQ(g.gIBSMun.gRed->pAliqEfet, Valor(0.03));
  EXPECT_EQ(g.vIBS, Valor(1.75));
  EXPECT_EQ(g.gCBS.vCBS, Valor(13.5));
  ASSERT_TRUE(g.gCBS.gALCZFMCBS);
  EXPECT_FALSE(g.gCBS.gDif);
  ASSERT_TRUE(g.gTribRegular && g.gTribCompraGov && t.gEstornoCred);
  EXPECT_EQ(g.gTribRegular->cClassTribReg, "000001");
  EXPECT_EQ(g.gTribCompraGov->vTribCBS, Valor(13.5));
  EXPECT_EQ(t.gEstornoCred->vCBSEstCred, Valor(2));
  EXPECT_EQ(lido->Imp.vTotDFe, Valor(1500));
  ASSERT_TRUE(lido->Ide.gCompraGov);
  EXPECT_EQ(lido->Ide.gCompraGov->pRedutor, Valor(10.5));
  // Both referenced earlier documents survive the read, in one gCompraGov.
  EXPECT_EQ(lido->Ide.gCompraGov->refDFeAnt.size(), 2u);
  EXPECT_EQ(lido->Ide.tpPagAnt, "1");
  EXPECT_EQ(lido->Ide.gPagAntecipado.size(), 1u);
  EXPECT_EQ(lido->Emit.ISUFEmit, "123456789");
  ASSERT_TRUE(lido->pgtoVinc);
  ASSERT_EQ(lido->pgtoVinc->pgto.Count(), 1);
  EXPECT_EQ(lido->pgtoVinc->pgto[0].idTransacao, "TX-0001/A&B");
  EXPECT_EQ(lido->pgtoVinc->pgto[0].CNPJBasePSP, "00000000");
}

TEST(CTeReforma, OrdemDoLeiauteDentroDeImpEDeIde) {
  auto cte = zvtest::CriarCTeRodoviario();
  zvtest::AdicionarReforma(*cte);
  const std::string xml = Escrever(*cte);
  // Each tag is located by its first occurrence in the written text, so every check compares where
  // two tags first appear.
  const auto pos = [&](const char* tag) { return xml.find(tag); };
  EXPECT_LT(pos("</toma4>"), pos("<gCompraGov>"));
  EXPECT_LT(pos("</gCompraGov>"), pos("<tpPagAnt>"));
  EXPECT_LT(pos("<gPagAntecipado>"), pos("</ide>"));
  EXPECT_LT(pos("<CRT>"), pos("<ISUFEmit>"));
  EXPECT_LT(pos("</ICMSUFFim>"), pos("<IBSCBS>"));
  // vTotDFe follows the IBSCBS group, written with two decimals, so 1500 becomes 1500.00.
  EXPECT_LT(pos("</IBSCBS>"), pos("<vTotDFe>1500.00</vTotDFe>"));
  EXPECT_LT(pos("</imp>"), pos("<pgtoVinc>"));
  EXPECT_LT(pos("</pgtoVinc>"), pos("<infCTeNorm>"));
  // Percentages are also written with two decimals, so 0.1 becomes 0.10.
  EXPECT_NE(pos("<pIBSUF>0.10</pIBSUF>"), std::string::npos);
  EXPECT_NE(pos("<pAliqEfet>0.03</pAliqEfet>"), std::string::npos);
  // In an attribute value, & becomes &amp;.
  EXPECT_NE(pos("idTransacao=\"TX-0001/A&amp;B\""), std::string::npos);
}

// Only the two required codes are set. IBSCBS must hold exactly those two children, and every
// reform tag listed below must be missing from the text.
TEST(CTeReforma, GruposOpcionaisVaziosFicamFora) {
  auto cte = zvtest::CriarCTeRodoviario();
  TIBSCBS& t = Criar(cte->Imp.IBSCBS);
  t.CST = "410";
  t.cClassTrib = "410001";
  const std::string xml = Escrever(*cte);
  EXPECT_EQ(zvtest::ErrosDoCTe(zvtest::AssinarCTe(xml)), "");
  EXPECT_NE(xml.find("<IBSCBS><CST>410</CST><cClassTrib>410001</cClassTrib></IBSCBS>"),
            std::string::npos);
  for (const char* ausente : {"indDoacao", "gIBSCBS", "gEstornoCred", "vTotDFe", "gCompraGov",
                              "tpPagAnt", "gPagAntecipado", "ISUFEmit", "pgtoVinc", "infDCe"})
    EXPECT_EQ(xml.find(ausente), std::string::npos) << ausente;
  // The text is read back unsigned. The absent groups stay null after the read, and writing again
  // gives the same text.
  auto lido = zvtest::LerCTe(xml);
  ASSERT_TRUE(lido->Imp.IBSCBS);
  EXPECT_FALSE(lido->Imp.IBSCBS->gIBSCBS);
  EXPECT_FALSE(lido->Ide.gCompraGov);
  EXPECT_FALSE(lido->pgtoVinc);
  EXPECT_EQ(Escrever(*lido), xml);
}

// A CT-e written with no reform data reads back with no IBSCBS group and a zero vTotDFe.
TEST(CTeReforma, DocumentoSemGruposDaReformaNaoGanhaNenhum) {
  auto cte = zvtest::CriarCTeRodoviario();
  auto lido = zvtest::LerCTe(Escrever(*cte));
  EXPECT_FALSE(lido->Imp.IBSCBS);
  EXPECT_TRUE(lido->Imp.vTotDFe.Zero());
}

// A declaration of content alone, with no NF or NF-e, must still pass the schemas and round-trip
// its key unchanged.
TEST(CTeReforma, DeclaracaoDeConteudoNoLugarDosDocumentos) {
  auto cte = zvtest::CriarCTeRodoviario();
  SoDeclaracaoDeConteudo(*cte);
  const std::string xml = Escrever(*cte);
  EXPECT_EQ(zvtest::ErrosDoCTe(zvtest::AssinarCTe(xml)), "");
  auto lido = zvtest::LerCTe(xml);
  ASSERT_EQ(lido->infCTeNorm->infDoc.infDCe.Count(), 1);
  EXPECT_EQ(lido->infCTeNorm->infDoc.infDCe[0].chave, zvtest::ChaveExemplo(99, 5));
  EXPECT_EQ(Escrever(*lido), xml);
}

}  // namespace
