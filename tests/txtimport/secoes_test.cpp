// How each kind of field and each section of the TXT input ends up in the model: conversions,
// blank fields, repeated lines and the lists whose last item a line extends.
#include <gtest/gtest.h>

#include <string>

#include "platform/data_hora.h"
#include "txtimport/linhas_txt.h"

using namespace zv;
using namespace zvtest;

namespace {

// Expected money values are built through the same Moeda conversion the model uses, so comparisons
// are exact.
Moeda M(double v) {
  return Moeda::DeDouble(v);
}

// The document built from an IDE line followed by these lines.
DestinoMemoria Doc(const std::string& linhas) {
  // Every section is preceded by the IDE line, so each test's lines belong to one CT-e.
  return Importar(kIde + "\n" + linhas);
}

// Field 9 of IDE is read by character position: 'T' or '/' separators are accepted, and missing
// minutes or seconds become zero. One-digit months shift the positions and are rejected, as is
// hour 25.
TEST(CamposTXT, DataHoraLidaPorPosicao) {
  struct Caso {
    const char* texto;
    PartesDataHora esperado;
  } casos[] = {
      {"2024-05-07 14:30:00", {2024, 5, 7, 14, 30, 0, 0}},
      {"2024-05-07T14:30:59", {2024, 5, 7, 14, 30, 59, 0}},
      {"2024-05-07 14", {2024, 5, 7, 14, 0, 0, 0}},
      {"2024/05/07 08:05", {2024, 5, 7, 8, 5, 0, 0}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    DestinoMemoria d = Importar(TrocarCampo(kIde, 9, c.texto));
    EXPECT_DOUBLE_EQ(d.Documento().Ide.dhEmi, CodificarDataHora(c.esperado));
  }
  EXPECT_EQ(Rejeicao(TrocarCampo(kIde, 9, "2024-5-7 14:30")), "ide.dhEmi conteudo invalido");
  EXPECT_EQ(Rejeicao(TrocarCampo(kIde, 9, "2024-05-07 25:00")), "ide.dhEmi conteudo invalido");
}

// Bruto gives the raw count of ten-thousandths. "1234,56" becomes 12345600, " 0.00005 " is trimmed
// and rounds up to 1, and "0.123449" rounds down to 1234.
TEST(CamposTXT, ValorComPontoOuVirgulaArredondadoAQuatroCasas) {
  struct Caso {
    const char* texto;
    std::int64_t dezMilesimos;
  } casos[] = {
      {"1234,56", 12345600}, {"1234.56", 12345600}, {" 0.00005 ", 1},
      {"-7,25", -72500},     {"0.123449", 1234},    {"100", 1000000},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    DestinoMemoria d = Doc(TrocarCampo(Linha("VPREST"), 1, c.texto));
    EXPECT_EQ(d.Documento().vPrest.vTPrest.Bruto(), c.dezMilesimos);
  }
  // Digit grouping, non-numbers and figures that money cannot hold are refused.
  for (const char* ruim :
       {"1.234,56", "1,234.56", "", "12a", "1e300", "nan", "inf", "99999999999999999"}) {
    SCOPED_TRACE(ruim);
    EXPECT_EQ(Rejeicao(kIde + "\n" + TrocarCampo(Linha("VPREST"), 1, ruim)),
              "vPrest.vTPrest conteudo invalido");
  }
}

// 2147483647 is the largest 32-bit int and is read with its leading space. One more overflows and
// is rejected, as are fractions, empty text and hex.
TEST(CamposTXT, InteiroDe32Bits) {
  EXPECT_EQ(Doc(TrocarCampo(Linha("INFCTENORM.RODO.CTRB"), 2, " 2147483647"))
                .Documento()
                .Rodo.CTRB->nCTRB,
            2147483647);
  for (const char* ruim : {"2147483648", "1.5", "", "0x10"}) {
    SCOPED_TRACE(ruim);
    EXPECT_EQ(Rejeicao(kIde + "\n" + TrocarCampo(Linha("INFCTENORM.RODO.CTRB"), 2, ruim)),
              "rodo.ctrb.nCTRB conteudo invalido");
  }
}

TEST(SecaoIde, CodigosDeCadaCampo) {
  // Replaces one field of the IDE line with the given code and imports it alone.
  auto ide = [](int campo, const char* codigo) {
    return Importar(TrocarCampo(kIde, campo, codigo));
  };
  EXPECT_EQ(ide(11, "2").Documento().Ide.tpEmis, teContingencia);
  EXPECT_EQ(ide(11, "7").Documento().Ide.tpEmis, teSVC_RS);
  EXPECT_EQ(ide(11, "8").Documento().Ide.tpEmis, teSVC_SP);
  EXPECT_EQ(ide(10, "2").Documento().Ide.tpImp, tiPaisagem);
  EXPECT_EQ(ide(13, "1").Documento().Ide.tpAmb, taProducao);
  EXPECT_EQ(ide(14, "3").Documento().Ide.tpCTe, tcSubstituto);
  EXPECT_EQ(ide(15, "3").Documento().Ide.procEmi, peContribuinteAplicativoFisco);
  EXPECT_EQ(ide(21, "5").Documento().Ide.modal, mdDutoviario);
  EXPECT_EQ(ide(21, "1").Documento().Ide.modal, mdRodoviario);
  EXPECT_EQ(ide(22, "3").Documento().Ide.tpServ, tsIntermediario);
  // Code 0 maps to rtSim here, and code 0 of field 5 maps to fpPago, so the enum order does not
  // follow the codes.
  EXPECT_EQ(ide(29, "0").Documento().Ide.retira, rtSim);
  EXPECT_EQ(ide(5, "0").Documento().Ide.forPag, fpPago);
}

TEST(SecaoIde, CamposEmBrancoEOpcionais) {
  // A blank cDV keeps the preset 0; an empty verProc replaces the preset; a bad cCT is skipped.
  DestinoMemoria d =
      Importar(TrocarCampo(TrocarCampo(TrocarCampo(kIde, 12, " "), 16, ""), 2, "abc"));
  EXPECT_EQ(d.Documento().Ide.cDV, 0);
  EXPECT_EQ(d.Documento().Ide.verProc, "");
  EXPECT_EQ(d.Documento().Ide.cCT, 0);
  // modelo is not among the replaced fields, so it still comes from the IDE line.
  EXPECT_EQ(d.Documento().Ide.modelo, "57");
  // 30 fields with an empty last one are a complete line; 29 are not.
  EXPECT_EQ(d.Documento().Ide.xdetretira, "");
  EXPECT_EQ(Rejeicao(CortarAntesDe(kIde, 30)), "ide.xdetretira conteudo invalido");
}

// Field 17 fills both refCTE and the complemented CT-e's key.
TEST(SecaoIde, ReferenciaAoCteComplementado) {
  const std::string chave = "35261211222333000181570010000015201102543678";
  DestinoMemoria d = Importar(TrocarCampo(kIde, 17, chave));
  EXPECT_EQ(d.Documento().Ide.refCTE, chave);
  EXPECT_EQ(d.Documento().infCteComp.Chave, chave);
  // The complemented CT-e's own section overwrites the key.
  DestinoMemoria e = Importar(TrocarCampo(kIde, 17, chave) + "\nINFCTECOMP|outra\n");
  EXPECT_EQ(e.Documento().infCteComp.Chave, "outra");
  EXPECT_EQ(e.Documento().Ide.refCTE, chave);
}

TEST(SecaoEmit, CrtSoComDezesseisCampos) {
  const std::string emit = Linha("EMIT");
  // CRT is -1 both when the line stops before field 16 and when that field is empty.
  EXPECT_EQ(Doc(CortarAntesDe(emit, 16)).Documento().Emit.CRT, -1);
  EXPECT_EQ(Doc(TrocarCampo(emit, 16, "")).Documento().Emit.CRT, -1);
  EXPECT_EQ(Doc(TrocarCampo(emit, 16, "1")).Documento().Emit.CRT, 1);
  // A phone of spaces only is trimmed to an empty string.
  EXPECT_EQ(Doc(TrocarCampo(emit, 15, "  ")).Documento().Emit.EnderEmit.fone, "");
}

TEST(SecaoRem, CepEPaisEmBrancoMantemOValor) {
  DestinoMemoria d = Doc(TrocarCampo(TrocarCampo(Linha("REM"), 12, ""), 14, ""));
  const TRem& rem = d.Documento().Rem;
  EXPECT_EQ(rem.EnderReme.CEP, 0);
  EXPECT_EQ(rem.EnderReme.cPais, 0);
  // Only CEP and cPais were blanked, so the country name still comes from the line.
  EXPECT_EQ(rem.EnderReme.xPais, "BRASIL");
}

// Each REM.INFNF line appends one item in file order. nPeso 840 comes from the line template.
TEST(SecoesDeDocumentos, ListasNaOrdemDoArquivo) {
  DestinoMemoria d =
      Doc(TrocarCampo(Linha("REM.INFNF"), 4, "1") + "\n" + TrocarCampo(Linha("REM.INFNF"), 4, "2") +
          "\n" + Linha("REM.INFNFE") + "\n" + Linha("REM.INFOUTROS") + "\n");
  const TInfDoc& docs = d.Documento().infCTeNorm->infDoc;
  ASSERT_EQ(docs.infNF.Count(), 2);
  EXPECT_EQ(docs.infNF[0].nDoc, "1");
  EXPECT_EQ(docs.infNF[1].nDoc, "2");
  EXPECT_EQ(docs.infNF[1].nPeso, M(840));
  EXPECT_EQ(docs.infNFe.Count(), 1);
  EXPECT_EQ(docs.infOutros.Count(), 1);
  // The documents are kept only in the normal CT-e's content, not at the sender.
  EXPECT_TRUE(d.Documento().Rem.InfNF.Vazia());
}

// nRoma is kept as plain text, so "abc" is accepted; a blank nPed stays empty.
TEST(SecoesDeDocumentos, InfNFSemRomaneioNemPedido) {
  DestinoMemoria d = Doc(TrocarCampo(TrocarCampo(Linha("REM.INFNF"), 1, "abc"), 2, ""));
  const TInfNFCollectionItem& nf = d.Documento().infCTeNorm->infDoc.infNF[0];
  EXPECT_EQ(nf.nRoma, "abc");
  EXPECT_EQ(nf.nPed, "");
}

// Exped and Receb are optional groups that exist only once their own line appears.
TEST(SecoesDePartes, ExpedidorERecebedorSoQuandoHaLinha) {
  DestinoMemoria d = Doc(Linha("EXPED") + "\n");
  EXPECT_TRUE(d.Documento().Exped);
  EXPECT_FALSE(d.Documento().Receb);
  const TExped& exped = *d.Documento().Exped;
  EXPECT_EQ(exped.EnderExped.xCpl, "GALPAO 7");
  EXPECT_EQ(exped.EnderExped.cMun, 3534401);
  // Blank complement and country keep what the group had: nothing, as a CT-e has one RECEB line.
  DestinoMemoria e = Doc(TrocarCampo(TrocarCampo(Linha("RECEB"), 7, ""), 13, "") + "\n");
  EXPECT_EQ(e.Documento().Receb->EnderReceb.xCpl, "");
  EXPECT_EQ(e.Documento().Receb->EnderReceb.cPais, 0);
}

TEST(SecoesDePartes, LocalDeEntregaUmaVez) {
  // The message names the input line of the second occurrence, counting the IDE line as the first.
  EXPECT_EQ(Rejeicao(kIde + "\n" + Linha("DEST.LOCENT") + "\n" + Linha("DEST.LOCENT") + "\n"),
            "Linha 3: a seção DEST.LOCENT aparece mais de uma vez no mesmo CT-e");
  DestinoMemoria d = Doc(TrocarCampo(TrocarCampo(Linha("DEST.LOCENT"), 5, ""), 4, "9") + "\n");
  const TLocEnt& loc = d.Documento().Dest.locEnt;
  EXPECT_EQ(loc.nro, "9");
  EXPECT_EQ(loc.xCpl, "");
  EXPECT_EQ(loc.xNome, "CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
}

// NomeComponente and ValorComponente are indexed from 1, and "2,5" takes the comma decimal.
TEST(SecoesDeValores, ComponentesNaOrdem) {
  DestinoMemoria d = Doc("VPREST.COMP|FRETE PESO|10\nVPREST.COMP|PEDAGIO|2,5\n");
  const TCompCollection& comp = d.Documento().vPrest.Comp;
  ASSERT_EQ(comp.Count(), 2);
  EXPECT_EQ(comp.NomeComponente(1), "FRETE PESO");
  EXPECT_EQ(comp.ValorComponente(2), M(2.5));
}

// The last ICMS line sets SituTrib, so ValorImposto reports the ICMS20 value instead of the 222
// kept in CST00.
TEST(SecoesDeImpostos, UltimaSituacaoDecideEValoresAnterioresFicam) {
  DestinoMemoria d = Doc(Linha("IMP.ICMS00") + "\n" + Linha("IMP.ICMS20") + "\n");
  const TICMS& icms = d.Documento().Imp.ICMS;
  EXPECT_EQ(icms.SituTrib, cst20);
  EXPECT_EQ(icms.CST20.CST, cst20);
  EXPECT_EQ(icms.CST20.vBC, M(653.37));
  EXPECT_EQ(icms.CST00.vICMS, M(222));
  EXPECT_EQ(icms.ValorImposto(), M(117.61));
}

// ValorBaseCalculo follows the current situation; the simples nacional line has no base and gives
// 0.
TEST(SecoesDeImpostos, CadaSituacao) {
  struct Caso {
    const char* palavra;
    TpcnCSTIcms situacao;
    Moeda base;
  } casos[] = {
      {"IMP.ICMS00", cst00, M(1850)},
      {"IMP.ICMS20", cst20, M(653.37)},
      {"IMP.ICMS60", cst60, M(500)},
      {"IMP.ICMS90", cst90, M(900)},
      {"IMP.ICMSOUTRAUF", cst90OutraUF, M(800)},
      {"IMP.ICMSSN", cstIndSN, M(0)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.palavra);
    DestinoMemoria d = Doc(Linha(c.palavra) + "\n");
    EXPECT_EQ(d.Documento().Imp.ICMS.SituTrib, c.situacao);
    EXPECT_EQ(d.Documento().Imp.ICMS.ValorBaseCalculo(), c.base);
  }
  // All four lines in one document: each group keeps its own values even after later lines change
  // the situation.
  DestinoMemoria d = Doc(Linha("IMP.ICMS90") + "\n" + Linha("IMP.ICMS60") + "\n" +
                         Linha("IMP.ICMSOUTRAUF") + "\n" + Linha("IMP.ICMSSN") + "\n");
  const TICMS& icms = d.Documento().Imp.ICMS;
  EXPECT_EQ(icms.CST90.CST, cst90);
  EXPECT_EQ(icms.CST90.vCred, M(3.25));
  EXPECT_EQ(icms.CST60.CST, cst60);
  EXPECT_EQ(icms.CST60.vCred, M(7.5));
  EXPECT_EQ(icms.ICMSOutraUF.CST, cst90OutraUF);
  EXPECT_EQ(icms.ICMSOutraUF.pRedBCOutraUF, M(20));
  EXPECT_EQ(icms.ICMSSN.indSN, 1);
}

// The ICMS45 line's first field chooses among 40, 41 and 51 and is stored both as the situation
// and in CST45.
TEST(SecoesDeImpostos, Icms45GuardaASituacaoDoCampo) {
  for (const auto& [codigo, situacao] :
       {std::pair{"40", cst40}, std::pair{"41", cst41}, std::pair{"51", cst51}}) {
    DestinoMemoria d = Doc(TrocarCampo(Linha("IMP.ICMS45"), 1, codigo) + "\n");
    const TICMS& icms = d.Documento().Imp.ICMS;
    EXPECT_EQ(icms.SituTrib, situacao);
    EXPECT_EQ(icms.CST45.CST, situacao);
  }
}

TEST(SecoesDeImpostos, CamposOpcionaisDasSituacoes) {
  // ICMS60: blank base keeps 0, a missing credit stays 0.
  DestinoMemoria d = Doc(CortarAntesDe(TrocarCampo(Linha("IMP.ICMS60"), 1, ""), 4) + "\n");
  const TCST60& st = d.Documento().Imp.ICMS.CST60;
  EXPECT_EQ(st.vBCSTRet, M(0));
  EXPECT_EQ(st.vCred, M(0));
  // A field of one space counts as blank, just like an empty one.
  EXPECT_EQ(
      Doc(TrocarCampo(Linha("IMP.ICMS60"), 1, " ") + "\n").Documento().Imp.ICMS.CST60.vBCSTRet,
      M(0));
  // ICMS90: a bad credit is skipped.
  EXPECT_EQ(Doc(TrocarCampo(Linha("IMP.ICMS90"), 5, "x") + "\n").Documento().Imp.ICMS.CST90.vCred,
            M(0));
  // ICMSOUTRAUF: a bad or missing reduction sets 0.
  for (const std::string& linha : {TrocarCampo(Linha("IMP.ICMSOUTRAUF"), 1, "abc"),
                                   TrocarCampo(Linha("IMP.ICMSOUTRAUF"), 1, "")}) {
    DestinoMemoria d = Doc(linha + "\n");
    const TICMSOutraUF& g = d.Documento().Imp.ICMS.ICMSOutraUF;
    EXPECT_EQ(g.pRedBCOutraUF, M(0));
    EXPECT_EQ(g.vICMSOutraUF, M(56));
  }
}

// The ICMSUFFIM line creates the optional group; vICMSUFIni is expected to be 0 for this line.
TEST(SecoesDeImpostos, PartilhaComAUfDeDestino) {
  DestinoMemoria d = Doc(Linha("IMP.ICMSUFFIM") + "\n");
  ASSERT_TRUE(d.Documento().Imp.ICMSUFFim);
  const TICMSUFFim& g = *d.Documento().Imp.ICMSUFFim;
  EXPECT_EQ(g.vBCUFFim, M(1000));
  EXPECT_EQ(g.pFCPUFFim, M(2));
  EXPECT_EQ(g.pICMSUFFim, M(18));
  EXPECT_EQ(g.pICMSInter, M(12));
  EXPECT_EQ(g.pICMSInterPart, M(100));
  EXPECT_EQ(g.vFCPUFFim, M(20));
  EXPECT_EQ(g.vICMSUFFim, M(60));
  EXPECT_EQ(g.vICMSUFIni, M(0));
}

// InfAdFisco comes from whichever of IMP or COMPL's second field appears last. A COMPL line
// without that field leaves the earlier value in place.
TEST(SecoesDeImpostos, ObservacaoDoFiscoPelaUltimaLinha) {
  EXPECT_EQ(Doc("COMPL|obs\nIMP|do imp\n").Documento().Imp.InfAdFisco, "do imp");
  EXPECT_EQ(Doc("IMP|do imp\nCOMPL|obs|do compl\n").Documento().Imp.InfAdFisco, "do compl");
  DestinoMemoria d = Doc("IMP|do imp\nCOMPL|obs\n");
  EXPECT_EQ(d.Documento().Imp.InfAdFisco, "do imp");
  EXPECT_EQ(d.Documento().Compl->xObs, "obs");
}

// Code 2 in INFQ maps to uTON, and SomaPesoBruto adds the gross-weight quantities of both lines.
// For SEG, code 5 maps to rsTomadorServico and an empty vMerc gives 0.
TEST(SecoesDaCarga, CargaQuantidadesESeguro) {
  DestinoMemoria d =
      Doc("INFCTENORM.INFCARGA.INFQ|2|PESO BRUTO|1,5\n" + Linha("INFCTENORM.INFCARGA.INFQ") + "\n" +
          "INFCTENORM.SEG|5|SEGURADORA|1|2|\n" + Linha("INFCTENORM.SEG") + "\n");
  const TinfCTeNorm& norm = *d.Documento().infCTeNorm;
  EXPECT_EQ(norm.infCarga.InfQ[0].cUnid, uTON);
  EXPECT_DOUBLE_EQ(norm.infCarga.InfQ.SomaPesoBruto(), 4750.5);
  ASSERT_EQ(norm.infSeg.Count(), 2);
  EXPECT_EQ(norm.infSeg[0].respSeg, rsTomadorServico);
  EXPECT_EQ(norm.infSeg[0].vMerc, M(0));
  EXPECT_EQ(norm.infSeg[1].respSeg, rsEmitenteCTe);
  // Sections outside infCTeNorm leave it absent.
  EXPECT_FALSE(Doc(Linha("VPREST") + "\n").Documento().infCTeNorm);
}

TEST(SecoesDeValores, Substituicao) {
  const std::string chave = "35261211222333000181570010000015201102543678";
  // The template line carries an indAlteraToma of "1".
  EXPECT_EQ(Doc(Linha("INFCTENORM.INFCTESUB") + "\n").Documento().infCteSub.indAlteraToma, "1");
  // A line with only the key leaves indAlteraToma empty.
  DestinoMemoria d = Doc("INFCTENORM.INFCTESUB|" + chave + "\n");
  const TInfCteSub& so = d.Documento().infCteSub;
  EXPECT_EQ(so.chCte, chave);
  EXPECT_EQ(so.indAlteraToma, "");
  // A bare second line changes nothing, so fields a line does not carry keep their earlier values.
  DestinoMemoria e = Doc(Linha("INFCTENORM.INFCTESUB") + "\nINFCTENORM.INFCTESUB\n");
  const TInfCteSub& nada = e.Documento().infCteSub;
  EXPECT_EQ(nada.chCte, chave);
  EXPECT_EQ(nada.indAlteraToma, "1");
}

TEST(SecoesDeValores, AutorizadosEMensagemDoEmissor) {
  // A bare AUTXML adds nothing, while "AUTXML|" adds an item with an empty CNPJCPF. MSGEXCLEMISSOR
  // keeps only its first field. The IDE line with field 8 set starts a second document, and the
  // messages of both documents go into one list on the destination.
  DestinoMemoria d = Doc("AUTXML\nAUTXML|123\nAUTXML|\nMSGEXCLEMISSOR|a|b\n" +
                         TrocarCampo(kIde, 8, "2") + "\nMSGEXCLEMISSOR|segunda\n");
  ASSERT_EQ(d.documentos.size(), 2u);
  ASSERT_EQ(d.Documento().autXML.Count(), 2);
  EXPECT_EQ(d.Documento().autXML[0].CNPJCPF, "123");
  EXPECT_EQ(d.Documento().autXML[1].CNPJCPF, "");
  EXPECT_EQ(d.mensagensEmissor[0], "a");
  EXPECT_EQ(d.mensagensEmissor[1], "segunda");
}

TEST(SecoesRodoviarias, RodoESeusGrupos) {
  // RODO cut before field 4 leaves CIOT empty. CTRB is a single group, so the second CTRB line
  // replaces the first.
  DestinoMemoria d = Doc(CortarAntesDe(Linha("INFCTENORM.RODO"), 4) + "\n" +
                         Linha("INFCTENORM.RODO.CTRB") + "\nINFCTENORM.RODO.CTRB|2|99\n");
  const TRodo& r = d.Documento().Rodo;
  EXPECT_EQ(r.RNTRC, "12345678");
  EXPECT_EQ(r.CIOT, "");
  EXPECT_EQ(r.CTRB->serie, 2);
  EXPECT_EQ(r.CTRB->nCTRB, 99);
  EXPECT_EQ(Doc(TrocarCampo(Linha("INFCTENORM.RODO"), 3, "1") + "\n").Documento().Rodo.Lota, ltsim);
}

// Each LACRODO line joins the seals of the most recent VEIC: L1 goes to the first vehicle, and L2
// and L3 go to the second.
TEST(SecoesRodoviarias, LacresVaoParaOUltimoVeiculo) {
  const std::string veic = Linha("INFCTENORM.RODO.VEIC");
  DestinoMemoria d = Doc(TrocarCampo(veic, 3, "AAA1111") + "\nINFCTENORM.RODO.VEIC.LACRODO|L1\n" +
                         TrocarCampo(veic, 3, "BBB2222") + "\nINFCTENORM.RODO.VEIC.LACRODO|L2\n" +
                         "INFCTENORM.RODO.VEIC.LACRODO|L3\n");
  const TVeiculoCollection& v = *d.Documento().Rodo.veic;
  ASSERT_EQ(v.Count(), 2);
  ASSERT_EQ(v[0].lacRodo->Count(), 1);
  EXPECT_EQ((*v[0].lacRodo)[0].nLacre, "L1");
  ASSERT_EQ(v[1].lacRodo->Count(), 2);
  EXPECT_EQ((*v[1].lacRodo)[1].nLacre, "L3");
}

// With no vehicle or collection order yet, lines that extend one are dropped. Because they are not
// parsed, bare lines are not rejected either.
TEST(SecoesRodoviarias, LinhasDoUltimoItemSemItemSaoIgnoradas) {
  DestinoMemoria d =
      Doc(Linha("INFCTENORM.RODO.VEIC.PROP") + "\n" + Linha("INFCTENORM.RODO.VEIC.LACRODO") + "\n" +
          Linha("INFCTENORM.RODO.OCC.EMIOCC") + "\n" +
          // Ignored lines are not checked either.
          "INFCTENORM.RODO.VEIC.PROP\nINFCTENORM.RODO.OCC.EMIOCC\n");
  EXPECT_FALSE(d.Documento().Rodo.veic);
  EXPECT_FALSE(d.Documento().Rodo.occ);
}

// Each PROP line replaces the owner of the last vehicle. A blank IE becomes empty, and tpProp code
// 2 maps to tpOutros.
TEST(SecoesRodoviarias, ProprietarioSubstituidoNoUltimoVeiculo) {
  const std::string prop = Linha("INFCTENORM.RODO.VEIC.PROP");
  DestinoMemoria d =
      Doc(Linha("INFCTENORM.RODO.VEIC") + "\n" + prop + "\n" + Linha("INFCTENORM.RODO.VEIC") +
          "\n" + prop + "\n" + TrocarCampo(TrocarCampo(prop, 4, ""), 6, "2") + "\n");
  const TVeiculoCollection& v = *d.Documento().Rodo.veic;
  EXPECT_EQ(v[0].Prop->IE, "ISENTO");
  EXPECT_EQ(v[1].Prop->IE, "");
  EXPECT_EQ(v[1].Prop->tpProp, tpOutros);
}

// Both EMIOCC lines follow the second OCC line, so the second one replaces the first on o[1]. The
// first order never gets an issuer, and its CNPJ stays empty. The phone still comes from the
// template.
TEST(SecoesRodoviarias, OrdensDeColeta) {
  const std::string occ = Linha("INFCTENORM.RODO.OCC");
  const std::string emi = Linha("INFCTENORM.RODO.OCC.EMIOCC");
  DestinoMemoria d = Doc(occ + "\n" + TrocarCampo(occ, 2, "2") + "\n" + emi + "\n" +
                         TrocarCampo(emi, 2, "OUTRO") + "\n");
  const TpcteOCCCollection& o = *d.Documento().Rodo.occ;
  ASSERT_EQ(o.Count(), 2);
  EXPECT_EQ(o[0].EmiOCC.CNPJ, "");
  EXPECT_EQ(o[1].nOCC, 2);
  EXPECT_EQ(o[1].EmiOCC.cInt, "OUTRO");
  EXPECT_EQ(o[1].EmiOCC.fone, "1932345678");
}

// VALEPED is a single group, so the later line replaces it, and its blank value field gives 0.
TEST(SecoesRodoviarias, ValePedagioSubstituido) {
  const std::string vale = Linha("INFCTENORM.RODO.VALEPED");
  DestinoMemoria d = Doc(vale + "\n" + TrocarCampo(TrocarCampo(vale, 2, "SEGUNDO"), 4, "") + "\n");
  const TValePed& v = *d.Documento().Rodo.valePed;
  EXPECT_EQ(v.nCompra, "SEGUNDO");
  EXPECT_EQ(v.vValePed, M(0));
}

// A blank cInt stays empty, and field 7 with a leading space is still read as an owned vehicle.
// "MOTO||" adds a driver whose fields are all empty.
TEST(SecoesRodoviarias, VeiculoEMotoristas) {
  const std::string veic = Linha("INFCTENORM.RODO.VEIC");
  DestinoMemoria d = Doc(TrocarCampo(TrocarCampo(veic, 1, ""), 7, " p") + "\n" + veic + "\n" +
                         Linha("INFCTENORM.RODO.MOTO") + "\nINFCTENORM.RODO.MOTO||\n");
  const TVeiculoCollection& v = *d.Documento().Rodo.veic;
  EXPECT_EQ(v[0].cInt, "");
  EXPECT_EQ(v[0].tpProp, pvProprio);
  EXPECT_EQ(v[1].cInt, "1002");
  EXPECT_EQ(v[1].tpProp, pvTerceiro);
  EXPECT_EQ(v[1].tara, 7200);
  EXPECT_EQ(v[1].capM3, 90);
  EXPECT_EQ(v[1].UF, "SP");
  const TMotoristaCollection& m = *d.Documento().Rodo.moto;
  ASSERT_EQ(m.Count(), 2);
  EXPECT_EQ(m[0].xNome, "JOSE CARLOS DA SILVA");
  EXPECT_EQ(m[1].CPF, "");
}

}  // namespace
