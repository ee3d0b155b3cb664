/*
 * Checks the CT-e model without any XML. These cases cover defaults of a new document, Criar
 * returning an existing group instead of replacing it, collections keeping items at fixed
 * addresses and copying them deeply, and the rebuilt document list order. They also cover cargo
 * sums by unit and description, ICMS figures chosen by tax situation, and the QR-code text. The QR
 * cases depend on the process-wide host table, so each of them loads a known table first. The
 * override case restores the built-in hosts afterwards, so later cases see the defaults again.
 */
#include "document/cte.h"

#include <gtest/gtest.h>

#include "document/tabela_hosts.h"
#include "support/test_support.h"

using namespace zv;

namespace {

const std::string kChave = "35240612345678000199570010000001231000001234";

// Builds expected amounts as Moeda, so comparisons use the model's own money type.
Moeda M(double v) {
  return Moeda::DeDouble(v);
}

// QR tests run on the built-in hosts, whatever webservices.ini lies beside the test binary.
void UsarHostsEmbutidos() {
  // nenhum.ini is never written to the temporary folder, so loading it leaves only the built-in
  // hosts.
  zvtest::PastaTemporaria pasta;
  TabelaHosts::CarregarDoProcesso(pasta.Arquivo("nenhum.ini"));
}

}  // namespace

// A new document starts with every optional group null and CRT at -1. Its taker is tmNull and
// every ICMS subgroup's CST is cst00.
TEST(ModeloCTe, DocumentoNovoSemGruposOpcionais) {
  const TCTe cte("-03:00");
  EXPECT_EQ(cte.TZD, "-03:00");
  EXPECT_EQ(cte.schema, TsPL005c);
  EXPECT_FALSE(cte.Compl);
  EXPECT_FALSE(cte.Exped);
  EXPECT_FALSE(cte.Receb);
  EXPECT_FALSE(cte.infCTeNorm);
  EXPECT_FALSE(cte.docAnt);
  EXPECT_FALSE(cte.contQT);
  EXPECT_FALSE(cte.Imp.ICMSUFFim);
  EXPECT_FALSE(cte.Rodo.occ);
  EXPECT_FALSE(cte.Rodo.valePed);
  EXPECT_FALSE(cte.Rodo.CTRB);
  EXPECT_FALSE(cte.Rodo.veic);
  EXPECT_EQ(cte.Emit.CRT, -1);
  EXPECT_EQ(cte.Ide.Toma03.Toma, tmNull);
  const auto& icms = cte.Imp.ICMS;
  for (auto cst : {icms.CST00.CST, icms.CST20.CST, icms.CST45.CST, icms.CST60.CST, icms.CST90.CST,
                   icms.ICMSOutraUF.CST})
    EXPECT_EQ(cst, cst00);
  EXPECT_EQ(cte.autXML.Count(), 0);
  EXPECT_EQ(cte.vPrest.Comp.Count(), 0);
}

TEST(ModeloCTe, CriarGrupoUmaVezSo) {
  TCTe cte;
  auto& norm = Criar(cte.infCTeNorm);
  norm.infCarga.proPred = "SOJA";
  // A second Criar on a group that already exists returns the same object, so data written earlier
  // is kept.
  EXPECT_EQ(&Criar(cte.infCTeNorm), &norm);
  EXPECT_EQ(cte.infCTeNorm->infCarga.proPred, "SOJA");
  EXPECT_FALSE(norm.docAnt);  // stays absent inside the created group

  // Each Criar makes a missing list on first use and Add appends to it. That lets one expression
  // build the four nested levels down to the key.
  auto& emi = Criar(Criar(cte.infCTeNorm->docAnt).Add().emiDocAnt).Add();
  Criar(Criar(emi.idDocAnt).Add().idDocAntEle).Add().chave = kChave;
  EXPECT_EQ(cte.infCTeNorm->docAnt->Items(0)
                .emiDocAnt->Items(0)
                .idDocAnt->Items(0)
                .idDocAntEle->Items(0)
                .chave,
            kChave);

  auto& compl_ = Criar(cte.Compl);
  EXPECT_FALSE(compl_.fluxo);
  // tpPer holds a polymorphic period. The dynamic_cast proves the concrete TnoPeriodo is kept, not
  // sliced.
  Criar(compl_.Entrega).tpPer = std::make_unique<TnoPeriodo>();
  EXPECT_NE(dynamic_cast<TnoPeriodo*>(cte.Compl->Entrega->tpPer.get()), nullptr);
}

TEST(ModeloCTe, ColecoesGuardamItensEmOrdemEEnderecoFixo) {
  TCTe cte;
  // The reference from the first Add must still point at item 0 after 50 more Adds, so items never
  // move when the list grows.
  auto& primeiro = cte.autXML.Add("12345678000199");
  for (int i = 0; i < 50; ++i) cte.autXML.Add(std::to_string(i));
  EXPECT_EQ(&cte.autXML.Items(0), &primeiro);
  EXPECT_EQ(cte.autXML.Count(), 51);
  EXPECT_EQ(cte.autXML[50].CNPJCPF, "49");
  // Indexes past the end, like 51 of 51 items, and negative indexes throw Erro.
  EXPECT_THROW(cte.autXML.Items(51), Erro);
  EXPECT_THROW(cte.autXML.Items(-1), Erro);
}

TEST(ModeloCTe, AtribuirListaCopiaOsItens) {
  TCTe cte;
  auto& norm = Criar(cte.infCTeNorm);
  auto& nf = norm.infDoc.infNF.Add();
  nf.nDoc = "1234";
  nf.InfUnidTransp.Add().lacUnidTransp.Add().nLacre = "L1";
  // Assigning a collection copies its items, nested lists too. Changing the source's seal
  // afterwards leaves the copy at "L1".
  cte.Rem.InfNF = norm.infDoc.infNF;
  nf.InfUnidTransp.Items(0).lacUnidTransp.Items(0).nLacre = "mudou";
  ASSERT_EQ(cte.Rem.InfNF.Count(), 1);
  EXPECT_EQ(cte.Rem.InfNF[0].nDoc, "1234");
  EXPECT_EQ(cte.Rem.InfNF[0].InfUnidTransp[0].lacUnidTransp[0].nLacre, "L1");
}

TEST(ModeloCTe, RefazerListaDocsNaOrdemNFNFeOutros) {
  TInfDoc doc;
  auto& outro = doc.infOutros.Add();
  auto& nfe1 = doc.infNFe.Add();
  auto& nf = doc.infNF.Add();
  auto& nfe2 = doc.infNFe.Add();
  // RefazerListaDocs lists NF first, then NF-e in insertion order, then the other documents,
  // whatever order they were added in. Calling it twice still gives four entries, not eight.
  doc.RefazerListaDocs();
  doc.RefazerListaDocs();  // rebuilt, not appended to
  const TListaDocs esperado = {&nf, &nfe1, &nfe2, &outro};
  EXPECT_EQ(doc.AuxListaDocs, esperado);
}

TEST(ModeloCTe, Componentes) {
  TCompCollection comp;
  comp.Add() = {"FRETE PESO", M(100.5)};
  comp.Add() = {"PEDAGIO", M(12)};
  // Components are numbered from 1. Index 0 and index 3, past the two items, give an empty name
  // and a zero value.
  EXPECT_EQ(comp.NomeComponente(1), "FRETE PESO");
  EXPECT_EQ(comp.ValorComponente(2), M(12));
  EXPECT_EQ(comp.NomeComponente(3), "");
  EXPECT_EQ(comp.ValorComponente(3), Moeda());
  EXPECT_EQ(comp.NomeComponente(0), "");
}

TEST(ModeloCTe, SomasDeCarga) {
  TInfQCollection q;
  q.Add() = {uTON, "PESO BRUTO", M(1.5)};
  q.Add() = {uKG, "  peso bruto ", M(200)};
  q.Add() = {uM3, "PESO BRUTO", M(7)};
  q.Add() = {uLITROS, "PESO BRUTO", M(900)};
  q.Add() = {uKG, "peso base de cálculo", M(10.25)};
  q.Add() = {uTON, "PESO BASE DE CALCULO", M(0.001)};
  q.Add() = {uKG, "PESO AFERIDO", M(33)};
  q.Add() = {uUNIDADE, "VOLUMES", M(4)};
  q.Add() = {uUNIDADE, "CAIXAS", M(6)};
  q.Add() = {uM3, "CUBAGEM", M(2.5)};
  // Descriptions match ignoring case, accents and surrounding spaces, and tonnes count as 1000 kg.
  // Gross weight is 1.5 t plus 200 kg, which is 1700, while the M3 and litre items named PESO
  // BRUTO are left out. The calculation base is 10.25 kg plus 0.001 t, which is 11.25.
  EXPECT_DOUBLE_EQ(q.SomaPesoBruto(), 1700);
  EXPECT_DOUBLE_EQ(q.SomaPesoBaseCalculo(), 11.25);
  EXPECT_DOUBLE_EQ(q.SomaPesoAferido(), 33);
  // Units and volume ignore the description and go by unit alone. That gives 4 + 6 = 10 units and
  // 7 + 2.5 = 9.5 m3, the M3 item named PESO BRUTO included. An empty collection sums to 0.
  EXPECT_DOUBLE_EQ(q.SomaUnidades(), 10);
  EXPECT_DOUBLE_EQ(q.SomaVolumeM3(), 9.5);
  EXPECT_DOUBLE_EQ(TInfQCollection().SomaPesoBruto(), 0);
}

TEST(ModeloCTe, FigurasDoICMSPorSituacao) {
  TICMS icms;
  // Each situation reads its own subgroup. The expected rows show CST20 fields as reduction, base,
  // rate and tax, so base 200, rate 17, reduction 20, tax 34. cst40, cst41, cst51 and cstIndSN
  // yield zero figures with a fixed text, while cst10 and cst80 yield zeros and an empty text.
  icms.CST00 = {cst00, M(100), M(12), M(12)};
  icms.CST20 = {cst20, M(20), M(200), M(17), M(34)};
  icms.CST60 = {cst60, M(600), M(36), M(6), M(1)};
  icms.CST90 = {cst90, M(90), M(900), M(9), M(81), M(2), ""};
  icms.ICMSOutraUF = {cst90OutraUF, M(10), M(1000), M(4), M(40), ""};
  struct Caso {
    TpcnCSTIcms sit;
    double base, aliquota, reducao, imposto;
    const char* texto;
  } casos[] = {
      {cst00, 100, 12, 0, 12, "00-ICMS NORMAL"},
      {cst20, 200, 17, 20, 34, "20-ICMS COM REDUÇÃO DE BC"},
      {cst40, 0, 0, 0, 0, "40-ICMS ISENÇÃO"},
      {cst41, 0, 0, 0, 0, "40-ICMS ISENÇÃO"},
      {cst51, 0, 0, 0, 0, "51-ICMS DIFERIDO"},
      {cst60, 600, 6, 0, 36, "60-ICMS COBRADO ANTERIORMENTE POR SUBST. TRIBUTÁRIA"},
      {cst90, 900, 9, 90, 81, "90-ICMS OUTARS SITUACOES"},
      {cst90OutraUF, 1000, 4, 10, 40, "90-ICMS DEVIDO A OUTRA UF"},
      {cstIndSN, 0, 0, 0, 0, "SN-SIMPLES NACIONAL"},
      {cst10, 0, 0, 0, 0, ""},
      {cst80, 0, 0, 0, 0, ""},
  };
  for (const auto& c : casos) {
    icms.SituTrib = c.sit;
    SCOPED_TRACE(static_cast<int>(c.sit));
    EXPECT_EQ(icms.ValorBaseCalculo(), M(c.base));
    EXPECT_EQ(icms.ValorAliquota(), M(c.aliquota));
    EXPECT_EQ(icms.PercentualReducaoBase(), M(c.reducao));
    EXPECT_EQ(icms.ValorImposto(), M(c.imposto));
    EXPECT_EQ(icms.TextoSituacao(), c.texto);
  }
}

// The QR text is the host base picked by the issuer's city code and environment, then ?chCTe=, the
// key, and &tpAmb=1 for production or 2 for homologation. City codes with no host, such as 0 and
// 9, leave only the query string.
TEST(ModeloCTe, TextoDoQRCode) {
  UsarHostsEmbutidos();
  struct Caso {
    int cMun;
    TpcnTipoAmbiente amb;
    const char* base;
  } casos[] = {
      {3550308, taProducao, "https://nfe.fazenda.sp.gov.br/CTeConsulta/qrCode"},
      {3550308, taHomologacao, "https://homologacao.nfe.fazenda.sp.gov.br/CTeConsulta/qrCode"},
      {2611606, taProducao, "https://nfe.fazenda.sp.gov.br/CTeConsulta/qrCode"},
      {4314902, taHomologacao, "https://dfe-portal.svrs.rs.gov.br/cte/qrCode"},
      {3106200, taHomologacao,
       "https://portalcte.fazenda.mg.gov.br/portalcte/sistema/qrcode.xhtml"},
      {4106902, taProducao, "http://www.fazenda.pr.gov.br/cte/qrcode"},
      {5002704, taHomologacao, "http://www.dfe.ms.gov.br/cte/qrcode"},
      {5103403, taHomologacao, "https://homologacao.sefaz.mt.gov.br/cte/qrcode"},
      {5103403, taProducao, "https://www.sefaz.mt.gov.br/cte/qrcode"},
      {2800308, taProducao, ""},
      {0, taProducao, ""},
      {9, taProducao, ""},
  };
  for (const auto& c : casos) {
    TCTe cte;
    cte.Emit.EnderEmit.cMun = c.cMun;
    cte.Ide.tpAmb = c.amb;
    cte.infCTe.ID = "CTe" + kChave;
    EXPECT_EQ(cte.qrCodCTe(), std::string(c.base) + "?chCTe=" + kChave +
                                  "&tpAmb=" + (c.amb == taProducao ? "1" : "2"))
        << c.cMun;
  }
}

TEST(ModeloCTe, QRCodeComChaveSemPrefixoEHostSobreposto) {
  zvtest::PastaTemporaria pasta;
  zvtest::GravarTexto(
      pasta.Arquivo("webservices.ini"),
      "[Geral]\nTodos=https://127.0.0.1:1\n[QRCode]\n43Homologacao=127.0.0.1:8443\n");
  TabelaHosts::CarregarDoProcesso(pasta.Arquivo("webservices.ini"));
  TCTe cte;
  cte.Emit.EnderEmit.cMun = 4314902;
  cte.Ide.tpAmb = taHomologacao;
  // The ID carries no CTe prefix here, yet the same 44-digit key appears in chCTe.
  cte.infCTe.ID = kChave;  // as the reader keeps it
  // The override replaces only the host and port. The https scheme and the /cte/qrCode path of the
  // built-in entry stay.
  EXPECT_EQ(cte.qrCodCTe(), "https://127.0.0.1:8443/cte/qrCode?chCTe=" + kChave + "&tpAmb=2");
  // Restores the built-in table so later QR cases do not see the override.
  UsarHostsEmbutidos();
}
