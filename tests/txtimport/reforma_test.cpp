// The tax reform sections of the TXT input: every keyword fills its group, each broken field
// stops the import with its own message, sub-group lines need their group first, and a blank
// total is filled with the total of the year of issue (the figures themselves are checked before
// signing, for TXT and XML input alike).
#include <gtest/gtest.h>

#include <string>

#include "txtimport/linhas_txt.h"

using namespace zvtest;

namespace {

// Builds TXT input from the shared IDE line, the service-price line below and the lines under
// test, then checks either the model that Importar fills or the message that Rejeicao returns; an
// empty message means the text was accepted. One test sends every reform keyword together and
// reads each group back. Others cover a loosely written payment line, a blank total, and figures
// that disagree being kept as given. The table-driven suite pairs each broken line with the one
// message it must produce, so a new field check needs only a new row.
const std::string kPrestacao = "VPREST|1500.00|1500.00\n";
// Base 1500.00: IBS UF 0.10 % less 10 % deferred and 0.05 given back = 1.30; IBS municipal
// 0.05 % reduced to 0.03 % = 0.45; CBS 0.90 % = 13.50.
const std::string kIBSCBS =
    "IMP.IBSCBS|000|000001|1|1515.25\n"
    "IMP.IBSCBS.GIBSCBS|1500.00|0.10|1.30|0.05|0.45|1.75|0.90|13.50\n"
    "IMP.IBSCBS.GIBSUF.GDIF|10|0.15\n"
    "IMP.IBSCBS.GIBSUF.GDEVTRIB|5|0.05\n"
    "IMP.IBSCBS.GIBSMUN.GRED|40|0.03\n"
    "IMP.IBSCBS.GCBS.GALCZFMCBS|0.90|13.50\n"
    "IMP.IBSCBS.GTRIBREGULAR|000|000001|0.10|1.50|0.05|0.75|0.90|13.50\n"
    "IMP.IBSCBS.GTRIBCOMPRAGOV|0.10|1.50|0.05|0.75|0.90|13.50\n"
    "IMP.IBSCBS.GESTORNOCRED|1.00|2.00\n";
// A 44-digit key used for every key field; the rejection table refuses the same key one digit
// short and again with a letter appended.
const std::string kChave = "35261211222333000181570010000015201102543678";

// kIde carries no line break, so one is added here; the caller's lines must end with their own
// break. Every document therefore has the 1500.00 price that the blank-total test expects back as
// vTotDFe.
std::string Documento(const std::string& linhas) {
  return kIde + "\n" + kPrestacao + linhas;
}

// All reform keywords in one document: each line fills only its own group, so sub-groups that have
// no line here, gIBSUF.gRed and gCBS.gDif, stay empty.
TEST(TxtReforma, TodasAsSecoesPreenchemSeusGrupos) {
  auto destino = Importar(Documento(kIBSCBS +
                                    "IDE.GCOMPRAGOV|2|10.5|3\n"
                                    "IDE.GCOMPRAGOV.REFDFEANT|" +
                                    kChave +
                                    "\n"
                                    "IDE.TPPAGANT|1\n"
                                    "IDE.GPAGANTECIPADO|" +
                                    kChave +
                                    "\n"
                                    "EMIT.ISUFEMIT|123456789\n"
                                    "PGTOVINC.PGTO|1|PIX-E2E-0001|17|11222333000181|00000000\n"
                                    "REM.INFDCE|" +
                                    kChave + "\n"));
  const zv::TCTe& cte = destino.Documento();
  ASSERT_TRUE(cte.Imp.IBSCBS && cte.Imp.IBSCBS->gIBSCBS);
  const zv::TIBSCBS& t = *cte.Imp.IBSCBS;
  EXPECT_EQ(t.CST, "000");
  EXPECT_EQ(t.cClassTrib, "000001");
  EXPECT_EQ(t.indDoacao, "1");
  const zv::TgIBSCBS& g = *t.gIBSCBS;
  // The value is taken as written in the GIBSCBS line, 1.30, and is not worked out from rate and
  // base; the test at the end of this group shows disagreeing figures are kept too.
  EXPECT_EQ(g.gIBSUF.vIBSUF, zv::Moeda::DeDouble(1.3));
  ASSERT_TRUE(g.gIBSUF.gDif && g.gIBSUF.gDevTrib && g.gIBSMun.gRed && g.gCBS.gALCZFMCBS);
  EXPECT_FALSE(g.gIBSUF.gRed);
  EXPECT_FALSE(g.gCBS.gDif);
  EXPECT_EQ(g.gIBSMun.gRed->pAliqEfet, zv::Moeda::DeDouble(0.03));
  ASSERT_TRUE(g.gTribRegular && g.gTribCompraGov && t.gEstornoCred);
  EXPECT_EQ(g.gTribRegular->vTribRegCBS, zv::Moeda::DeDouble(13.5));
  EXPECT_EQ(t.gEstornoCred->vCBSEstCred, zv::Moeda::DeDouble(2));
  // The fifth field of IMP.IBSCBS, 1515.25, becomes the total when it is filled in.
  EXPECT_EQ(cte.Imp.vTotDFe, zv::Moeda::DeDouble(1515.25));
  ASSERT_TRUE(cte.Ide.gCompraGov);
  EXPECT_EQ(cte.Ide.gCompraGov->tpEnteGov, 2);
  // One REFDFEANT line after IDE.GCOMPRAGOV gives one entry in its list.
  EXPECT_EQ(cte.Ide.gCompraGov->refDFeAnt.size(), 1u);
  EXPECT_EQ(cte.Ide.tpPagAnt, "1");
  EXPECT_EQ(cte.Ide.gPagAntecipado.size(), 1u);
  EXPECT_EQ(cte.Emit.ISUFEmit, "123456789");
  ASSERT_TRUE(cte.pgtoVinc);
  EXPECT_EQ(cte.pgtoVinc->pgto[0].tpMeioPgto, "17");
  // REM.INFDCE places its key in infCTeNorm's document list, not in Imp or Ide.
  EXPECT_EQ(cte.infCTeNorm->infDoc.infDCe[0].chave, kChave);
}

// Spaces around fields, a leading zero, a masked lower-case CNPJ and a trailing empty field are
// all accepted on one payment line.
TEST(TxtReforma, PagamentoComCNPJAlfanumericoEmMinusculasEMascara) {
  auto destino =
      Importar(Documento("PGTOVINC.PGTO| 01 | PIX-\u00c1-1 |17|12.abc.345/01de-35|12abc345|\n"));
  ASSERT_TRUE(destino.Documento().pgtoVinc);
  const zv::TpgtoCI& p = destino.Documento().pgtoVinc->pgto[0];
  // " 01 " is trimmed and loses its leading zero, giving "1".
  EXPECT_EQ(p.nPag, "1");
  // The letter U+00C1 is kept, while the table below refuses a tab and the euro sign in the same
  // field.
  EXPECT_EQ(p.idTransacao, "PIX-\u00c1-1");
  // "12.abc.345/01de-35" drops the dots, slash and dash and is upper-cased: 12ABC34501DE35,
  // fourteen characters.
  EXPECT_EQ(p.CNPJReceb, "12ABC34501DE35");
  EXPECT_EQ(p.CNPJBasePSP, "12ABC345");
}

TEST(TxtReforma, TotalEmBrancoRecebeOTotalDoAnoEGrupoSoComCodigos) {
  // Issued in 2026, the test year: the total is the price of the service.
  auto destino = Importar(
      Documento("IMP.IBSCBS|000|000001\nIMP.IBSCBS.GIBSCBS|1500|0.1|1.5|0|0|1.5|0.9|13.5\n"));
  EXPECT_EQ(destino.Documento().Imp.vTotDFe, zv::Moeda::DeDouble(1500));
  // Only the two codes and blank fields: no GIBSCBS line follows, so gIBSCBS stays empty, and the
  // blank total still becomes the 1500 of the price line.
  auto soCodigos = Importar(Documento("IMP.IBSCBS|410|410001||\n"));
  ASSERT_TRUE(soCodigos.Documento().Imp.IBSCBS);
  EXPECT_FALSE(soCodigos.Documento().Imp.IBSCBS->gIBSCBS);
  EXPECT_EQ(soCodigos.Documento().Imp.vTotDFe, zv::Moeda::DeDouble(1500));
}

// Figures that disagree are read as given: the check before signing, shared by every input,
// refuses them.
TEST(TxtReforma, ValoresLidosComoInformados) {
  // Base 1500 with vIBSUF 1.6, vCBS 14 and a total of 1415 do not add up, yet each field on its
  // own is well formed.
  const std::string ruim =
      "IMP.IBSCBS|000|000001||1415.00\nIMP.IBSCBS.GIBSCBS|1500|0.1|1.6|0|0|1.5|0.9|14\n";
  // Two documents in one text, both carrying the inconsistent figures, pass the import with no
  // message.
  EXPECT_EQ(Rejeicao(Documento(ruim) + Documento(ruim)), "");
  auto destino = Importar(Documento(ruim));
  // The total keeps the 1415 given instead of being replaced by a computed one.
  EXPECT_EQ(destino.Documento().Imp.vTotDFe, zv::Moeda::DeDouble(1415));
}

// One rejection row: linha may hold several lines joined by breaks, and mensagem is the whole text
// Rejeicao must return.
struct LinhaRuim {
  const char* linha;
  const char* mensagem;
};

// googletest finds this overload by argument-dependent lookup and prints a failing row as its
// input line only.
void PrintTo(const LinhaRuim& l, std::ostream* os) {
  *os << l.linha;
}

// Each row breaks one field. Where a group needs its parent, the row either leaves the parent out
// and expects "informe antes a linha", naming IMP.IBSCBS when that line is missing and
// IMP.IBSCBS.GIBSCBS when only that one is, or gives the parents first so the broken field is the
// only fault. A field cut off at the end is reported as that field, as "IMP.IBSCBS|000" for
// cClassTrib, and two payments both numbered 1 give "repetido" with the number.
const LinhaRuim kLinhasRuins[] = {
    {"IMP.IBSCBS|00|000001", "imp.IBSCBS.CST conteudo invalido"},
    {"IMP.IBSCBS|0A0|000001", "imp.IBSCBS.CST conteudo invalido"},
    {"IMP.IBSCBS", "imp.IBSCBS.CST conteudo invalido"},
    {"IMP.IBSCBS|000|00001", "imp.IBSCBS.cClassTrib conteudo invalido"},
    {"IMP.IBSCBS|000", "imp.IBSCBS.cClassTrib conteudo invalido"},
    {"IMP.IBSCBS|000|000001|S", "imp.IBSCBS.indDoacao conteudo invalido. Pode ser 1 ou vazio"},
    {"IMP.IBSCBS|000|000001||12x", "imp.vTotDFe conteudo invalido"},
    {"IMP.IBSCBS|000|000001||-1", "imp.vTotDFe conteudo invalido"},
    {"IMP.IBSCBS.GIBSCBS|1500|0.1|1.5|0|0|1.5|0.9|13.5",
     "imp.IBSCBS.gIBSCBS: informe antes a linha IMP.IBSCBS"},
    {"IMP.IBSCBS|000|000001\nIMP.IBSCBS.GIBSCBS|x|0.1|1.5|0|0|1.5|0.9|13.5",
     "imp.IBSCBS.gIBSCBS.vBC conteudo invalido"},
    {"IMP.IBSCBS|000|000001\nIMP.IBSCBS.GIBSCBS|1500|-0.1|1.5|0|0|1.5|0.9|13.5",
     "imp.IBSCBS.gIBSCBS.gIBSUF.pIBSUF conteudo invalido"},
    {"IMP.IBSCBS|000|000001\nIMP.IBSCBS.GIBSCBS|1500|0.1|1.5|0|0|1.5|0.9",
     "imp.IBSCBS.gIBSCBS.gCBS.vCBS conteudo invalido"},
    {"IMP.IBSCBS|000|000001\nIMP.IBSCBS.GIBSCBS|1500|0.1|1.5|0|0|||13.5",
     "imp.IBSCBS.gIBSCBS.vIBS conteudo invalido"},
    {"IMP.IBSCBS|000|000001\nIMP.IBSCBS.GIBSUF.GDIF|10|0.15",
     "imp.IBSCBS.gIBSCBS.gIBSUF.gDif: informe antes a linha IMP.IBSCBS.GIBSCBS"},
    {"IMP.IBSCBS.GCBS.GRED|10|0.8",
     "imp.IBSCBS.gIBSCBS.gCBS.gRed: informe antes a linha IMP.IBSCBS"},
    {"IMP.IBSCBS|000|000001\nIMP.IBSCBS.GIBSCBS|1500|0.1|1.5|0|0|1.5|0.9|13.5\n"
     "IMP.IBSCBS.GIBSMUN.GDIF|10",
     "imp.IBSCBS.gIBSCBS.gIBSMun.gDif.vDif conteudo invalido"},
    {"IMP.IBSCBS|000|000001\nIMP.IBSCBS.GIBSCBS|1500|0.1|1.5|0|0|1.5|0.9|13.5\n"
     "IMP.IBSCBS.GCBS.GDEVTRIB|x|1",
     "imp.IBSCBS.gIBSCBS.gCBS.gDevTrib.pDevTrib conteudo invalido"},
    {"IMP.IBSCBS|000|000001\nIMP.IBSCBS.GIBSCBS|1500|0.1|1.5|0|0|1.5|0.9|13.5\n"
     "IMP.IBSCBS.GIBSUF.GRED|10|",
     "imp.IBSCBS.gIBSCBS.gIBSUF.gRed.pAliqEfet conteudo invalido"},
    {"IMP.IBSCBS|000|000001\nIMP.IBSCBS.GIBSCBS|1500|0.1|1.5|0|0|1.5|0.9|13.5\n"
     "IMP.IBSCBS.GTRIBREGULAR|00|000001|0.1|1.5|0|0|0.9|13.5",
     "imp.IBSCBS.gIBSCBS.gTribRegular.CSTReg conteudo invalido"},
    {"IMP.IBSCBS|000|000001\nIMP.IBSCBS.GIBSCBS|1500|0.1|1.5|0|0|1.5|0.9|13.5\n"
     "IMP.IBSCBS.GTRIBCOMPRAGOV|0.1|1.5|0|0|0.9",
     "imp.IBSCBS.gIBSCBS.gTribCompraGov.vTribCBS conteudo invalido"},
    {"IMP.IBSCBS.GESTORNOCRED|1|2", "imp.IBSCBS.gEstornoCred: informe antes a linha IMP.IBSCBS"},
    {"IMP.IBSCBS|000|000001\nIMP.IBSCBS.GESTORNOCRED|1",
     "imp.IBSCBS.gEstornoCred.vCBSEstCred conteudo invalido"},
    {"IDE.GCOMPRAGOV|7|10|1", "ide.gCompraGov.tpEnteGov conteudo invalido"},
    {"IDE.GCOMPRAGOV|1|x|1", "ide.gCompraGov.pRedutor conteudo invalido"},
    {"IDE.GCOMPRAGOV|1|10|5", "ide.gCompraGov.tpOperGov conteudo invalido"},
    {"IDE.GCOMPRAGOV.REFDFEANT|35261211222333000181570010000015201102543678",
     "ide.gCompraGov.refDFeAnt: informe antes a linha IDE.GCOMPRAGOV"},
    {"IDE.GCOMPRAGOV|1|10|2\nIDE.GCOMPRAGOV.REFDFEANT|3526121122233300018157001000001520110254367",
     "ide.gCompraGov.refDFeAnt conteudo invalido"},
    {"IDE.TPPAGANT|2", "ide.tpPagAnt conteudo invalido. Pode ser 1 ou 3"},
    {"IDE.GPAGANTECIPADO|35261211222333000181570010000015201102543678x",
     "ide.gPagAntecipado.chCTePagAnt conteudo invalido"},
    {"EMIT.ISUFEMIT|1234567", "emit.ISUFEmit conteudo invalido"},
    {"EMIT.ISUFEMIT|12345678A", "emit.ISUFEmit conteudo invalido"},
    {"PGTOVINC.PGTO|0|PIX-1|17|11222333000181|00000000", "pgtoVinc.pgto.nPag conteudo invalido"},
    {"PGTOVINC.PGTO|1|P|17|11222333000181|00000000", "pgtoVinc.pgto.idTransacao conteudo invalido"},
    {"PGTOVINC.PGTO|1|PIX-1|7|11222333000181|00000000",
     "pgtoVinc.pgto.tpMeioPgto conteudo invalido"},
    {"PGTOVINC.PGTO|1|PIX-1|17|1122233300018|00000000",
     "pgtoVinc.pgto.CNPJReceb conteudo invalido"},
    {"PGTOVINC.PGTO|1|PIX-1|17|11222333000181", "pgtoVinc.pgto.CNPJBasePSP conteudo invalido"},
    {"PGTOVINC.PGTO|1|PIX-1|17|11222333000181|0000000!",
     "pgtoVinc.pgto.CNPJBasePSP conteudo invalido"},
    {"PGTOVINC.PGTO|1|PIX-1|17|1122233300018X|00000000",
     "pgtoVinc.pgto.CNPJReceb conteudo invalido"},
    {"PGTOVINC.PGTO|1|PIX\t1|17|11222333000181|00000000",
     "pgtoVinc.pgto.idTransacao conteudo invalido"},
    {"PGTOVINC.PGTO|1|PIX\u20ac1|17|11222333000181|00000000",
     "pgtoVinc.pgto.idTransacao conteudo invalido"},
    {"PGTOVINC.PGTO|1|PIX-1|17|11222333000181|00000000\n"
     "PGTOVINC.PGTO|1|PIX-2|17|11222333000181|00000000",
     "pgtoVinc.pgto.nPag repetido: 1"},
    {"REM.INFDCE|", "infDoc.infDCe.chave conteudo invalido"},
};

class TxtReformaRejeitada : public testing::TestWithParam<LinhaRuim> {};

// Documento puts the IDE and price lines in front, so the broken line starts on the third line of
// the text.
TEST_P(TxtReformaRejeitada, MensagemDoCampo) {
  EXPECT_EQ(Rejeicao(Documento(std::string(GetParam().linha) + "\n")), GetParam().mensagem);
}

// Runs the fixture once per row of kLinhasRuins.
INSTANTIATE_TEST_SUITE_P(Linhas, TxtReformaRejeitada, testing::ValuesIn(kLinhasRuins));

}  // namespace
