// The TXT sections of characteristics, remarks, delivery schedule, tax total, further
// complemented CT-e, previous documents and invoice: what each line puts in the model, what it
// refuses, and the alert for the lines of groups that layout 4.00 dropped.
#include <gtest/gtest.h>

#include <string>

#include "platform/data_hora.h"
#include "txtimport/linhas_txt.h"

using namespace zv;
using namespace zvtest;

namespace {

// Imports short documents made of the shared IDE line plus section lines and reads the model back
// through DestinoMemoria. Covered are text fields, lists kept in input order, optional trailing
// fields left empty, delivery types chosen by code, previous documents grouped by issuer, and the
// invoice. A table of single broken inputs checks each refusal message. A last test shows lines of
// groups outside layout 4.00 producing one alert per CT-e, where each further IDE line starts the
// next CT-e. M and Doc only shorten the test bodies.
Moeda M(double v) {
  return Moeda::DeDouble(v);
}

DestinoMemoria Doc(const std::string& linhas) {
  return Importar(kIde + "\n" + linhas);
}

// Two 44-digit keys, told apart by the lists they end up in.
const std::string kChave1 = "35261211222333000181570010000015201102543678";
const std::string kChave2 = "35261211222333000181570010000015211102543675";

}  // namespace

TEST(SecoesComplementares, CaracteristicasObservacoesEImpostos) {
  DestinoMemoria d =
      Doc("COMPL.CARAC|ENTREGA RAPIDA|CARGA FRACIONADA|JOAO\n"
          "COMPL.OBSCONT|PEDIDO|778812\nCOMPL.OBSCONT|LOTE|A-55\n"
          "COMPL.OBSFISCO|REGIME|ESPECIAL 12/2026\n"
          "IMP.VTOTTRIB|250,50\n");
  const TCTe& cte = d.Documento();
  ASSERT_TRUE(cte.Compl);
  EXPECT_EQ(cte.Compl->xCaracAd, "ENTREGA RAPIDA");
  EXPECT_EQ(cte.Compl->xCaracSer, "CARGA FRACIONADA");
  EXPECT_EQ(cte.Compl->xEmi, "JOAO");
  // Two OBSCONT lines build a list in input order, so index 1 holds the second line, LOTE.
  ASSERT_EQ(cte.Compl->ObsCont.Count(), 2);
  EXPECT_EQ(cte.Compl->ObsCont[1].xCampo, "LOTE");
  EXPECT_EQ(cte.Compl->ObsCont[1].xTexto, "A-55");
  ASSERT_EQ(cte.Compl->ObsFisco.Count(), 1);
  EXPECT_EQ(cte.Compl->ObsFisco[0].xTexto, "ESPECIAL 12/2026");
  // "250,50" is read with the comma as decimal mark, while the refusal table below rejects
  // "1.234,50".
  EXPECT_EQ(cte.Imp.vTotTrib, M(250.5));
  // xCaracSer and xEmi may be left out.
  EXPECT_EQ(Doc("COMPL.CARAC|A\n").Documento().Compl->xCaracSer, "");
}

// The passage points may come before or after the line of origin and destination; they keep
// their order, and the CT-e written from the file carries the whole flow.
TEST(SecoesComplementares, FluxoDaCargaComPassagensEmOrdem) {
  // CWB comes before the FLUXO line and JOINVILLE after it; the list still holds CWB then
  // JOINVILLE.
  DestinoMemoria d =
      Doc("COMPL.FLUXO.PASS|CWB\nCOMPL.FLUXO|FLORIANOPOLIS-FILIAL 01|SAO PAULO-CD 03|R-12\n"
          "COMPL.FLUXO.PASS|JOINVILLE\n");
  const TCTe& cte = d.Documento();
  ASSERT_TRUE(cte.Compl && cte.Compl->fluxo);
  const TFluxo& f = *cte.Compl->fluxo;
  EXPECT_EQ(f.xOrig, "FLORIANOPOLIS-FILIAL 01");
  EXPECT_EQ(f.xDest, "SAO PAULO-CD 03");
  EXPECT_EQ(f.xRota, "R-12");
  ASSERT_TRUE(f.pass);
  ASSERT_EQ(f.pass->Count(), 2);
  EXPECT_EQ((*f.pass)[0].xPass, "CWB");
  EXPECT_EQ((*f.pass)[1].xPass, "JOINVILLE");
  // Destination and route may be left out.
  DestinoMemoria soOrigem = Doc("COMPL.FLUXO|POA\n");
  const TFluxo& so = *soOrigem.Documento().Compl->fluxo;
  EXPECT_EQ(so.xOrig, "POA");
  EXPECT_EQ(so.xDest, "");
  // With no PASS line, pass stays empty rather than holding an empty list.
  EXPECT_FALSE(so.pass);
}

TEST(SecoesComplementares, EntregaPorTipoDeDataEHora) {
  // Date type 2 selects a single date and hour type 4 an interval; the blank end date is not
  // needed for type 2, and hours are read with or without seconds.
  DestinoMemoria da = Doc("COMPL.ENTREGA|2|2026-12-15||4|08:00:00|12:30\n");
  const TEntrega& a = *da.Documento().Compl->Entrega;
  const auto* data = dynamic_cast<const TcomData*>(a.tpPer.get());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->tpPer, 2);
  // Dates and hours are compared as the encoded doubles that CodificarData and CodificarHora
  // produce.
  EXPECT_DOUBLE_EQ(data->dProg, CodificarData(2026, 12, 15));
  const auto* intervalo = dynamic_cast<const TnoInter*>(a.tpHor.get());
  ASSERT_NE(intervalo, nullptr);
  EXPECT_EQ(intervalo->tpHor, 4);
  EXPECT_DOUBLE_EQ(intervalo->hFim, CodificarHora(12, 30, 0));

  // Date type 4 uses both dates and gives TnoPeriodo; hour type 1 gives one hour in TcomHora.
  DestinoMemoria db = Doc("COMPL.ENTREGA|4|2026-12-15|2026-12-18|1|09:15\n");
  const TEntrega& b = *db.Documento().Compl->Entrega;
  const auto* periodo = dynamic_cast<const TnoPeriodo*>(b.tpPer.get());
  ASSERT_NE(periodo, nullptr);
  EXPECT_DOUBLE_EQ(periodo->dFim, CodificarData(2026, 12, 18));
  const auto* hora = dynamic_cast<const TcomHora*>(b.tpHor.get());
  ASSERT_NE(hora, nullptr);
  EXPECT_DOUBLE_EQ(hora->hProg, CodificarHora(9, 15, 0));

  // Type 0 for both leaves date and hour out, each stored as its own "sem" type rather than as
  // null.
  DestinoMemoria dc = Doc("COMPL.ENTREGA|0|||0\n");
  const TEntrega& c = *dc.Documento().Compl->Entrega;
  EXPECT_NE(dynamic_cast<const TsemData*>(c.tpPer.get()), nullptr);
  EXPECT_NE(dynamic_cast<const TsemHora*>(c.tpHor.get()), nullptr);
}

TEST(SecoesComplementares, DocumentosAnterioresPorEmitente) {
  DestinoMemoria d =
      Doc("INFCTENORM.DOCANT.EMIDOCANT|11444777000161|254987654|SC|TRANSPORTADORA ANTERIOR\n"
          "INFCTENORM.DOCANT.EMIDOCANT.IDDOCANTPAP|07|1|2|4321|2026-12-01\n"
          "INFCTENORM.DOCANT.EMIDOCANT.IDDOCANTELE|" +
          kChave1 + "\n" +
          "INFCTENORM.DOCANT.EMIDOCANT|11144477735||SP|FULANO\n"
          "INFCTENORM.DOCANT.EMIDOCANT.IDDOCANTELE|" +
          kChave2 + "\n");
  // Both issuers fall under one docAnt entry; each EMIDOCANT line opens a new issuer, and the
  // document lines below it attach to the latest one.
  const TdocAnt& docAnt = *d.Documento().infCTeNorm->docAnt;
  ASSERT_EQ(docAnt.Count(), 1);
  const TemiDocAnt& emissores = *docAnt[0].emiDocAnt;
  ASSERT_EQ(emissores.Count(), 2);
  const TidDocAntCI& primeiro = (*emissores[0].idDocAnt)[0];
  // The paper line's fields after the type are series, sub-series and number, so "2" is the
  // sub-series and 4321 the number.
  EXPECT_EQ((*primeiro.idDocAntPap)[0].nDoc, 4321);
  EXPECT_EQ((*primeiro.idDocAntPap)[0].subser, "2");
  EXPECT_EQ((*primeiro.idDocAntEle)[0].chave, kChave1);
  // The second issuer's blank IE stays empty.
  EXPECT_EQ(emissores[1].IE, "");
  EXPECT_EQ((*(*emissores[1].idDocAnt)[0].idDocAntEle)[0].chave, kChave2);
}

TEST(SecoesComplementares, FaturaDuplicatasEComplementados) {
  DestinoMemoria d =
      Doc("INFCTENORM.COBR.FAT|FAT-1|1500.00|100.00|1400.00\n"
          "INFCTENORM.COBR.DUP|001|2027-01-10|700.00\nINFCTENORM.COBR.DUP|002||700,00\n"
          "INFCTECOMP|" +
          kChave1 + "\nINFCTECOMP.ADICIONAL|" + kChave2 + "\n");
  const TCTe& cte = d.Documento();
  ASSERT_TRUE(cte.Cobr.fat);
  EXPECT_EQ(cte.Cobr.fat->nFat, "FAT-1");
  EXPECT_EQ(cte.Cobr.fat->vDesc, M(100));
  EXPECT_EQ(cte.Cobr.fat->vLiq, M(1400));
  ASSERT_EQ(cte.Cobr.dup.Count(), 2);
  EXPECT_DOUBLE_EQ(cte.Cobr.dup[0].dVenc, CodificarData(2027, 1, 10));
  // A blank due date stays 0, and "700,00" is read like 700.00.
  EXPECT_DOUBLE_EQ(cte.Cobr.dup[1].dVenc, 0);
  EXPECT_EQ(cte.Cobr.dup[1].vDup, M(700));
  EXPECT_EQ(cte.infCteComp.Chave, kChave1);
  // INFCTECOMP sets the main key, and each INFCTECOMP.ADICIONAL line adds one more key.
  EXPECT_EQ(cte.infCteComp.outrasChaves, std::vector<std::string>{kChave2});
  // An invoice of blank values keeps them at zero (not written).
  EXPECT_EQ(Doc("INFCTENORM.COBR.FAT|F||||\n").Documento().Cobr.fat->vOrig, M(0));
}

TEST(SecoesComplementares, Recusas) {
  const struct {
    std::string linhas, mensagem;
  } casos[] = {
      {"COMPL.CARAC", "compl.xCaracAd conteudo invalido"},
      {"COMPL.FLUXO.PASS| ", "compl.fluxo.pass.xPass conteudo invalido"},
      {"COMPL.FLUXO|A|B\nCOMPL.FLUXO|C|D",
       "Linha 3: a seção COMPL.FLUXO aparece mais de uma vez no mesmo CT-e"},
      {"COMPL.OBSCONT|CAMPO|  ", "compl.ObsCont.xTexto conteudo invalido"},
      {"COMPL.OBSFISCO||texto", "compl.ObsFisco.xCampo conteudo invalido"},
      {"COMPL.ENTREGA|5|||0", "compl.Entrega.tpPer conteudo invalido"},
      {"COMPL.ENTREGA|2|amanha||0", "compl.Entrega.dProg conteudo invalido"},
      {"COMPL.ENTREGA|4|2026-12-15||0", "compl.Entrega.dFim conteudo invalido"},
      {"COMPL.ENTREGA|0|||9", "compl.Entrega.tpHor conteudo invalido"},
      {"COMPL.ENTREGA|0|||1|25:00", "compl.Entrega.hProg conteudo invalido"},
      {"COMPL.ENTREGA|0|||4|08:00", "compl.Entrega.hFim conteudo invalido"},
      {"IMP.VTOTTRIB|1.234,50", "imp.vTotTrib conteudo invalido"},
      {"INFCTECOMP.ADICIONAL|", "infCteComp.chCTe conteudo invalido"},
      {"INFCTENORM.DOCANT.EMIDOCANT|11444777000161|1|SC",
       "docAnt.emiDocAnt.xNome conteudo invalido"},
      {"INFCTENORM.DOCANT.EMIDOCANT.IDDOCANTELE|" + kChave1,
       "docAnt.idDocAntEle sem a linha INFCTENORM.DOCANT.EMIDOCANT do emitente"},
      {"INFCTENORM.DOCANT.EMIDOCANT|1|2|SC|X\nINFCTENORM.DOCANT.EMIDOCANT.IDDOCANTPAP|07|1||x|2026-"
       "12-01",
       "docAnt.idDocAntPap.nDoc conteudo invalido"},
      {"INFCTENORM.COBR.FAT|F|x", "cobr.fat.vOrig conteudo invalido"},
      {"INFCTENORM.COBR.DUP|1|10/01/2027", "cobr.dup.dVenc conteudo invalido"},
      {"INFCTENORM.COBR.DUP|1", "cobr.dup.dVenc conteudo invalido"},
  };
  for (const auto& c : casos) {
    // Names the failing input in the output.
    SCOPED_TRACE(c.linhas);
    EXPECT_EQ(Rejeicao(kIde + "\n" + c.linhas + "\n"), c.mensagem);
  }
}

// Lines of groups that layout 4.00 dropped are still checked, and named in the alert of their
// own CT-e; a CT-e without them has no alert.
TEST(SecoesComplementares, LinhasForaDoLeiauteGeramAlerta) {
  // Lines: IDE 1, RODO 2, VEIC to SEG 3 to 6, a second IDE 7, VALEPED to CTRB 8 to 10, a third IDE
  // 11 with no trailing break. Each IDE line opens a new CT-e, and field 8 is changed in the later
  // two so no two IDE lines are equal.
  DestinoMemoria d =
      Importar(kIde + "\n" + Linha("INFCTENORM.RODO") + "\n" + Linha("INFCTENORM.RODO.VEIC") +
               "\n" + Linha("INFCTENORM.RODO.VEIC.LACRODO") + "\n" + Linha("INFCTENORM.RODO.MOTO") +
               "\n" + Linha("INFCTENORM.SEG") + "\n" + TrocarCampo(kIde, 8, "2") + "\n" +
               Linha("INFCTENORM.RODO.VALEPED") + "\n" + Linha("INFCTENORM.RODO.VEIC.PROP") + "\n" +
               Linha("INFCTENORM.RODO.CTRB") + "\n" + TrocarCampo(kIde, 8, "3"));
  ASSERT_EQ(d.alertas.size(), 3u);
  EXPECT_EQ(d.alertas[0],
            "ignorado: não faz parte do leiaute 4.00: INFCTENORM.RODO.VEIC (linha 3), "
            "INFCTENORM.RODO.VEIC.LACRODO (linha 4), INFCTENORM.RODO.MOTO (linha 5), "
            "INFCTENORM.SEG (linha 6)");
  EXPECT_EQ(d.alertas[1],
            "ignorado: não faz parte do leiaute 4.00: INFCTENORM.RODO.VALEPED (linha 8), "
            "INFCTENORM.RODO.VEIC.PROP (linha 9), INFCTENORM.RODO.CTRB (linha 10)");
  // The third CT-e has no dropped lines, so its alert is an empty string rather than missing.
  EXPECT_EQ(d.alertas[2], "");
  // The dropped VEIC line is still checked: cut after its first field, it stops at RENAVAM.
  EXPECT_EQ(Rejeicao(kIde + "\nINFCTENORM.RODO.VEIC|1\n"), "rodo.veic.RENAVAM conteudo invalido");
}
