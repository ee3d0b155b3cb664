// Reading whole TXT files: the sample road CT-e files, the file grammar, the text encodings and
// the failures that are not field checks.
#include "txtimport/importar_txt.h"

#include <gtest/gtest.h>

#include "component/zevu_cte.h"
#include "platform/data_hora.h"
#include "platform/texto.h"
#include "support/test_support.h"
#include "txtimport/destino_conhecimentos.h"
#include "txtimport/linhas_txt.h"

using namespace zv;
using namespace zvtest;

namespace {

// Expected name text of the parties in the sample file; the REM, EXPED, RECEB and DEST lines of
// LinhasValidas carry the same text.
const std::string kHomologacao = "CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";

std::string Amostra(const std::string& nome) {
  // Fixtures live in the source tree, so the path is built from PastaFonte rather than the working
  // directory.
  return PastaFonte() + "/tests/fixtures/txt/" + nome;
}

DestinoMemoria ImportarArquivo(const std::string& caminho) {
  // A fresh destination per call; an Erro from ImportarTXT propagates, so a broken fixture fails
  // the test instead of returning a partial result.
  DestinoMemoria destino;
  ImportarTXT(caminho, destino);
  return destino;
}

Moeda M(double v) {
  // Expected amounts are built with the same Moeda conversion, so M(284.85) compares with what the
  // importer read from "284.85".
  return Moeda::DeDouble(v);
}

TDateTime DataHora(int ano, int mes, int dia, int hora = 0, int minuto = 0, int segundo = 0) {
  // Time parts default to midnight, so DataHora(2026, 12, 14) stands for a date-only field such as
  // rodo.dPrev.
  return CodificarDataHora({ano, mes, dia, hora, minuto, segundo, 0});
}

TEST(ImportacaoTXT, CteRodoviarioPreencheOModelo) {
  DestinoMemoria d = ImportarArquivo(Amostra("cte_rodoviario.txt"));
  // Asserted before Documento() so the accessor is never reached on an empty destination.
  ASSERT_EQ(d.documentos.size(), 1u);
  const TCTe& cte = d.Documento();

  const TIde& ide = cte.Ide;
  EXPECT_EQ(ide.cUF, 35);
  EXPECT_EQ(ide.cCT, 10254367);
  EXPECT_EQ(ide.CFOP, 6353);
  EXPECT_EQ(ide.forPag, fpAPagar);
  EXPECT_EQ(ide.modelo, "57");
  EXPECT_EQ(ide.serie, 1);
  EXPECT_EQ(ide.nCT, 1520);
  EXPECT_DOUBLE_EQ(ide.dhEmi, DataHora(2026, 12, 10, 9, 45));
  EXPECT_EQ(ide.tpEmis, teNormal);
  EXPECT_EQ(ide.cDV, 8);
  EXPECT_EQ(ide.tpAmb, taHomologacao);
  EXPECT_EQ(ide.verProc, "ERP FRETE 3.1");
  EXPECT_EQ(ide.refCTE, "");
  EXPECT_EQ(ide.cMunIni, 3534401);
  EXPECT_EQ(ide.xMunFim, "DUQUE DE CAXIAS");
  EXPECT_EQ(ide.UFFim, "RJ");
  EXPECT_EQ(ide.retira, rtNao);
  // Only one taker form is filled: with a TOMA03 line, Toma4.toma keeps tmNull.
  EXPECT_EQ(ide.Toma03.Toma, tmRemetente);
  EXPECT_EQ(ide.Toma4.toma, tmNull);

  EXPECT_EQ(cte.Emit.CNPJ, "11222333000181");
  EXPECT_EQ(cte.Emit.EnderEmit.cMun, 3509502);
  EXPECT_EQ(cte.Emit.EnderEmit.CEP, 13060904);
  EXPECT_EQ(cte.Emit.EnderEmit.fone, "1932345678");
  EXPECT_EQ(cte.Emit.CRT, 3);
  EXPECT_EQ(cte.Rem.xNome, kHomologacao);
  EXPECT_EQ(cte.Rem.EnderReme.xCpl, "");
  EXPECT_EQ(cte.Rem.EnderReme.xMun, "SÃO PAULO");
  // The file's "03105000" is held as the integer 3105000, so its leading zero is not kept in the
  // model.
  EXPECT_EQ(cte.Rem.EnderReme.CEP, 3105000);
  ASSERT_TRUE(cte.Exped);
  EXPECT_EQ(cte.Exped->EnderExped.xMun, "OSASCO");
  ASSERT_TRUE(cte.Receb);
  EXPECT_EQ(cte.Receb->CNPJCPF, "30945781000158");
  EXPECT_EQ(cte.Receb->EnderReceb.UF, "RJ");
  EXPECT_EQ(cte.Dest.IE, "86472155");
  EXPECT_EQ(cte.Dest.EnderDest.xBairro, "JARDIM BOTÂNICO");
  EXPECT_EQ(cte.Dest.EnderDest.cPais, 1058);

  EXPECT_EQ(cte.vPrest.vTPrest, M(1850));
  ASSERT_EQ(cte.vPrest.Comp.Count(), 4);
  // The sum starts from a default-constructed Moeda and must equal vTPrest: the four components
  // add up to the 1850 total.
  Moeda soma;
  for (const auto& comp : cte.vPrest.Comp) soma += comp.vComp;
  EXPECT_EQ(soma, cte.vPrest.vTPrest);
  // Comp is indexed from zero, so Comp[1] is the second VPREST.COMP line.
  EXPECT_EQ(cte.vPrest.Comp[1].xNome, "AD VALOREM");
  EXPECT_EQ(cte.vPrest.Comp[1].vComp, M(284.85));

  EXPECT_EQ(cte.Imp.ICMS.SituTrib, cst00);
  EXPECT_EQ(cte.Imp.ICMS.CST00.vBC, M(1850));
  EXPECT_EQ(cte.Imp.ICMS.CST00.pICMS, M(12));
  EXPECT_EQ(cte.Imp.ICMS.CST00.vICMS, M(222));

  ASSERT_TRUE(cte.infCTeNorm);
  const TinfCTeNorm& norm = *cte.infCTeNorm;
  EXPECT_EQ(norm.infCarga.vMerc, M(48750));
  EXPECT_EQ(norm.infCarga.proPred, "PECAS METALICAS USINADAS");
  ASSERT_EQ(norm.infCarga.InfQ.Count(), 3);
  EXPECT_DOUBLE_EQ(norm.infCarga.InfQ.SomaPesoBruto(), 3250.5);
  EXPECT_EQ(norm.infCarga.InfQ[2].cUnid, uUNIDADE);
  ASSERT_EQ(norm.infDoc.infNFe.Count(), 3);
  EXPECT_EQ(norm.infDoc.infNFe[2].chave, "35261261741596000175550010000458731055831427");
  EXPECT_EQ(norm.infDoc.infNFe[0].PIN, "");
  // infNF and infOutros are member collections, not optional groups: with no lines for them they
  // exist and are empty.
  EXPECT_TRUE(norm.infDoc.infNF.Vazia());
  EXPECT_TRUE(norm.infDoc.infOutros.Vazia());
  ASSERT_EQ(norm.infSeg.Count(), 1);
  EXPECT_EQ(norm.infSeg[0].respSeg, rsEmitenteCTe);
  EXPECT_EQ(norm.infSeg[0].nAver, "0000123456789012");
  ASSERT_TRUE(cte.Compl);
  // Only '|' separates fields, so the semicolon and accents stay inside xObs.
  EXPECT_EQ(cte.Compl->xObs,
            "Entrega agendada com o recebedor. Não receber após as 17h; conferir lacres na "
            "descarga.");

  const TRodo& rodo = cte.Rodo;
  EXPECT_EQ(rodo.RNTRC, "12345678");
  EXPECT_DOUBLE_EQ(rodo.dPrev, DataHora(2026, 12, 14));
  EXPECT_EQ(rodo.Lota, ltNao);
  EXPECT_EQ(rodo.CIOT, "");
  ASSERT_TRUE(rodo.CTRB);
  EXPECT_EQ(rodo.CTRB->nCTRB, 4521);
  ASSERT_TRUE(rodo.occ);
  ASSERT_EQ(rodo.occ->Count(), 1);
  EXPECT_EQ((*rodo.occ)[0].nOCC, 8754);
  EXPECT_EQ((*rodo.occ)[0].EmiOCC.cInt, "CPS01");
  // No VALEPED line leaves valePed absent, while CTRB and occ above exist because their lines are
  // present.
  EXPECT_FALSE(rodo.valePed);
  ASSERT_TRUE(rodo.moto);
  ASSERT_EQ(rodo.moto->Count(), 2);
  EXPECT_EQ((*rodo.moto)[1].CPF, "31864275090");
  ASSERT_TRUE(rodo.veic);
  ASSERT_EQ(rodo.veic->Count(), 2);
  const TVeiculoCollectionItem& cavalo = (*rodo.veic)[0];
  const TVeiculoCollectionItem& carreta = (*rodo.veic)[1];
  EXPECT_EQ(cavalo.placa, "FTR4E21");
  EXPECT_EQ(cavalo.tpRod, trCavaloMecanico);
  EXPECT_EQ(cavalo.tpProp, pvTerceiro);
  ASSERT_TRUE(cavalo.lacRodo);
  // The tractor's seal list exists but holds no items, while the trailer's below holds two.
  EXPECT_TRUE(cavalo.lacRodo->Vazia());
  ASSERT_TRUE(cavalo.Prop);
  EXPECT_EQ(cavalo.Prop->RNTRC, "87654321");
  EXPECT_EQ(carreta.tpVeic, tvReboque);
  EXPECT_EQ(carreta.tpCar, tcFechadaBau);
  EXPECT_EQ(carreta.capKG, 32000);
  ASSERT_TRUE(carreta.lacRodo);
  ASSERT_EQ(carreta.lacRodo->Count(), 2);
  EXPECT_EQ((*carreta.lacRodo)[1].nLacre, "SL001246");
  ASSERT_TRUE(carreta.Prop);
  EXPECT_EQ(carreta.Prop->tpProp, tpTACAgregado);

  ASSERT_EQ(cte.autXML.Count(), 1);
  EXPECT_EQ(cte.autXML[0].CNPJCPF, "08371529000123");
  // mensagensEmissor is indexed like documents; entry 0 is the message of the first CT-e.
  EXPECT_EQ(d.mensagensEmissor[0], "Pedido interno 778812 - conferir canhoto");
  // Groups the file does not describe stay absent.
  EXPECT_FALSE(cte.Imp.ICMSUFFim);
  // With no fiscal note in the file, InfAdFisco stays empty.
  EXPECT_EQ(cte.Imp.InfAdFisco, "");
}

TEST(ImportacaoTXT, CteCompletoPreencheAsSecoesRestantes) {
  DestinoMemoria d = ImportarArquivo(Amostra("cte_rodoviario_completo.txt"));
  ASSERT_EQ(d.documentos.size(), 1u);
  const TCTe& cte = d.Documento();

  EXPECT_DOUBLE_EQ(cte.Ide.dhEmi, DataHora(2026, 12, 11, 14, 20));
  EXPECT_EQ(cte.Ide.forPag, fpOutros);
  EXPECT_EQ(cte.Ide.retira, rtSim);
  EXPECT_EQ(cte.Ide.xdetretira, "RETIRAR NA FILIAL DA MARGINAL TIETE");
  // The reverse of the first sample: a TOMA4 line fills Toma4 and leaves Toma03.Toma at tmNull.
  EXPECT_EQ(cte.Ide.Toma03.Toma, tmNull);
  const TToma4& toma = cte.Ide.Toma4;
  EXPECT_EQ(toma.toma, tmOutros);
  EXPECT_EQ(toma.IE, "117026532333");
  EXPECT_EQ(toma.EnderToma.xNum, "1200");
  EXPECT_EQ(toma.EnderToma.CEP, 13015002);

  ASSERT_TRUE(cte.infCTeNorm);
  const TInfDoc& docs = cte.infCTeNorm->infDoc;
  ASSERT_EQ(docs.infNF.Count(), 2);
  EXPECT_EQ(docs.infNF[0].nRoma, "ROM-2231");
  EXPECT_EQ(docs.infNF[0].nDoc, "004512");
  EXPECT_DOUBLE_EQ(docs.infNF[0].dEmi, DataHora(2026, 12, 9));
  EXPECT_EQ(docs.infNF[0].vNF, M(5320));
  EXPECT_EQ(docs.infNF[0].nPeso, M(840));
  EXPECT_EQ(docs.infNF[0].modelo, 1);  // the line has no model: the common paper invoice
  // Decimal comma and decimal point read alike.
  EXPECT_EQ(docs.infNF[1].vBC, M(1250));
  EXPECT_EQ(docs.infNF[1].vICMS, M(225));
  // An empty field of a text value reads as an empty string, not as a missing item.
  EXPECT_EQ(docs.infNF[1].nPed, "");
  ASSERT_EQ(docs.infOutros.Count(), 2);
  EXPECT_EQ(docs.infOutros[0].tpDoc, "99");
  EXPECT_EQ(docs.infOutros[0].vDocFisc, M(870));
  EXPECT_EQ(docs.infOutros[1].tpDoc, "00");
  // An item whose value is zero is still kept as an item of infOutros.
  EXPECT_EQ(docs.infOutros[1].vDocFisc, M(0));
  EXPECT_TRUE(docs.infNFe.Vazia());

  EXPECT_EQ(cte.Dest.CNPJCPF, "12345678909");
  EXPECT_EQ(cte.Dest.EnderDest.xBairro, "CONSOLAÇÃO");
  EXPECT_EQ(cte.Dest.locEnt.xBairro, "CERQUEIRA CÉSAR");
  EXPECT_EQ(cte.Dest.locEnt.cMun, 3550308);
  // No EXPED or RECEB lines leave both groups absent.
  EXPECT_FALSE(cte.Exped);
  EXPECT_FALSE(cte.Receb);

  EXPECT_EQ(cte.vPrest.vRec, M(980));
  EXPECT_EQ(cte.vPrest.Comp[1].vComp, M(100));
  EXPECT_EQ(cte.Imp.ICMS.SituTrib, cst20);
  // Both the situation and the CST20 group's own CST are set; the other CST groups are not checked
  // here.
  EXPECT_EQ(cte.Imp.ICMS.CST20.CST, cst20);
  EXPECT_EQ(cte.Imp.ICMS.CST20.pRedBC, M(33.33));
  EXPECT_EQ(cte.Imp.ICMS.CST20.vICMS, M(117.61));
  // COMPL comes after IMP and carries the fiscal note too: the later line wins.
  EXPECT_EQ(cte.Imp.InfAdFisco, "ICMS COM BASE REDUZIDA, CARGA TRIBUTARIA DE 12%");
  ASSERT_TRUE(cte.Compl);
  EXPECT_EQ(cte.Compl->xObs, "Mercadoria frágil. Empilhamento máximo: 3 caixas.");
  EXPECT_EQ(cte.infCTeNorm->infCarga.InfQ[1].cUnid, uM3);
  EXPECT_DOUBLE_EQ(cte.infCTeNorm->infCarga.InfQ.SomaVolumeM3(), 4.2);
  EXPECT_EQ(cte.infCTeNorm->infSeg[0].vMerc, M(0));

  EXPECT_EQ(cte.Rodo.Lota, ltsim);
  EXPECT_EQ(cte.Rodo.CIOT, "123456789012");
  ASSERT_TRUE(cte.Rodo.valePed);
  EXPECT_EQ(cte.Rodo.valePed->nCompra, "VP-2026-55871");
  EXPECT_EQ(cte.Rodo.valePed->vValePed, M(42.70));
  ASSERT_TRUE(cte.Rodo.veic);
  const TVeiculoCollectionItem& veiculo = (*cte.Rodo.veic)[0];
  EXPECT_EQ(veiculo.cInt, "");
  EXPECT_EQ(veiculo.tpProp, pvProprio);
  EXPECT_EQ(veiculo.tpRod, trTruck);
  // An own vehicle (pvProprio) carries no Prop group, unlike the third-party tractor of the first
  // sample.
  EXPECT_FALSE(veiculo.Prop);
  EXPECT_EQ((*veiculo.lacRodo)[0].nLacre, "SL009901");
  EXPECT_FALSE(cte.Rodo.occ);
  EXPECT_FALSE(cte.Rodo.CTRB);
  EXPECT_EQ(cte.autXML[0].CNPJCPF, "98765432100");
  // Each document has an entry in mensagensEmissor even without a message line; here it is "".
  EXPECT_EQ(d.mensagensEmissor[0], "");
}

// The same text written as UTF-8 and as Windows-1252 reads into the same model.
TEST(ImportacaoTXT, Utf8EWindows1252DaoOMesmoModelo) {
  const std::string utf8 = LerTexto(Amostra("cte_rodoviario_completo.txt"));
  const std::string cp1252 = Utf8ParaCp1252(utf8);
  // Proves the fixture has non-ASCII text; otherwise both files would be byte-identical and the
  // test would prove nothing.
  ASSERT_NE(utf8, cp1252);
  // The converted bytes must not pass as UTF-8, so the import has to tell the encoding apart
  // instead of accepting the bytes as they are.
  ASSERT_FALSE(Utf8Valido(cp1252));
  PastaTemporaria pasta;
  GravarTexto(pasta.Arquivo("utf8.txt"), utf8);
  GravarTexto(pasta.Arquivo("cp1252.txt"), cp1252);
  // Windows editors start UTF-8 files with a byte-order mark.
  GravarTexto(pasta.Arquivo("bom.txt"), "\xEF\xBB\xBF" + utf8);

  for (const char* nome : {"cp1252.txt", "bom.txt"}) {
    SCOPED_TRACE(nome);
    // The UTF-8 import is the reference; it is repeated on each pass so each variant is compared
    // with a fresh result.
    DestinoMemoria a = ImportarArquivo(pasta.Arquivo("utf8.txt"));
    DestinoMemoria b = ImportarArquivo(pasta.Arquivo(nome));
    ASSERT_EQ(b.documentos.size(), 1u);
    const TCTe& x = a.Documento();
    const TCTe& y = b.Documento();
    // Checked against a literal too, so both imports cannot agree on the same wrong text.
    EXPECT_EQ(y.Ide.xMunFim, "SÃO PAULO");
    EXPECT_EQ(y.Ide.xMunFim, x.Ide.xMunFim);
    EXPECT_EQ(y.Dest.EnderDest.xBairro, x.Dest.EnderDest.xBairro);
    EXPECT_EQ(y.Dest.locEnt.xBairro, x.Dest.locEnt.xBairro);
    EXPECT_EQ(y.Compl->xObs, x.Compl->xObs);
    EXPECT_EQ(y.Rem.xNome, x.Rem.xNome);
    EXPECT_EQ(y.vPrest.vTPrest, x.vPrest.vTPrest);
    EXPECT_EQ(y.infCTeNorm->infDoc.infNF.Count(), x.infCTeNorm->infDoc.infNF.Count());
  }
}

TEST(ImportacaoTXT, BytesWindows1252ViramOsCaracteresAcentuados) {
  // "AÇÃO É" in Windows-1252, and the euro sign of its 0x80 row.
  const std::string texto = kIde + "\nCOMPL|A\xC7\xC3O \xC9 \x80\n";
  DestinoMemoria d = Importar(texto);
  EXPECT_EQ(d.Documento().Compl->xObs, "AÇÃO É €");
}

TEST(ImportacaoTXT, GramaticaDoArquivo) {
  // Traced: the blank CRLF line and the unknown line before IDE are skipped. Lowercase "ide" opens
  // CT-e 1520. The EMIT line ends before field 16, so CRT keeps -1, while its present but empty
  // field 13 makes cPais 0. Fields past those VPREST knows are ignored. The second IDE opens CT-e
  // 1521, and the last VPREST is read without a line break.
  const std::string texto =
      "\r\n"
      "comentario do sistema de origem|1|2\n" +
      // Keywords are case-insensitive.
      TrocarCampo(kIde, 0, "ide") + "\r\n" +
      "Emit|11222333000181|IE|  NOME COM BRANCOS  ||RUA "
      "A|1||CENTRO|3509502|CAMPINAS|13060904|SP|||\n"
      "\n"
      "VPREST|10|10|campo a mais|outro\n" +
      TrocarCampo(kIde, 8, "1521") + "\n" + "VPREST|20|20";  // the last line has no line break
  DestinoMemoria d = Importar(texto);
  ASSERT_EQ(d.documentos.size(), 2u);
  const TCTe& primeiro = d.Documento(0);
  const TCTe& segundo = d.Documento(1);
  EXPECT_EQ(primeiro.Ide.nCT, 1520);
  // Values are kept exactly as written; only the checks trim them.
  EXPECT_EQ(primeiro.Emit.xNome, "  NOME COM BRANCOS  ");
  EXPECT_EQ(primeiro.Emit.EnderEmit.xLgr, "RUA A");
  EXPECT_EQ(primeiro.Emit.EnderEmit.cPais, 0);
  EXPECT_EQ(primeiro.Emit.CRT, -1);
  EXPECT_EQ(primeiro.vPrest.vTPrest, M(10));
  EXPECT_EQ(segundo.Ide.nCT, 1521);
  EXPECT_EQ(segundo.vPrest.vTPrest, M(20));
  // Sections do not carry over: the second CT-e has no EMIT line, so its CNPJ is empty.
  EXPECT_EQ(segundo.Emit.CNPJ, "");
}

TEST(ImportacaoTXT, CamposLidosDaLinhaSemAQuebraCRL) {
  // The CR of a CR LF line end is no part of the last field.
  DestinoMemoria d = Importar(kIde + "\r\nINFCTENORM.RODO|12345678|2026-12-14|0|CIOT1\r\n");
  EXPECT_EQ(d.Documento().Rodo.CIOT, "CIOT1");
}

TEST(ImportacaoTXT, ColecaoEsvaziadaAntesDaLeitura) {
  DestinoMemoria d;
  // Two items exist before the import, and the import clears them first.
  d.Adicionar();
  d.Adicionar();
  ImportarTextoTXT(kIde + "\n", d);
  EXPECT_EQ(d.documentos.size(), 1u);
  // Empty text is no error: it just leaves the destination with no documents.
  ImportarTextoTXT("", d);
  EXPECT_TRUE(d.documentos.empty());
}

TEST(ImportacaoTXT, SecaoAntesDoIdeERejeitada) {
  DestinoMemoria d;
  try {
    ImportarTextoTXT("\nlinha ignorada\nEMIT|11222333000181\n" + kIde + "\n", d);
    FAIL() << "accepted";
  } catch (const Erro& e) {
    EXPECT_STREQ(e.what(), "Linha 3: a seção EMIT aparece antes da primeira seção IDE");
  }
  // The rejection comes before any CT-e starts, so nothing is added.
  EXPECT_TRUE(d.documentos.empty());
}

// The first rejected field ends the import: what came before stays, nothing after is read.
TEST(ImportacaoTXT, RejeicaoParaNaPrimeiraFalha) {
  DestinoMemoria d;
  const std::string texto = kIde + "\n" + TrocarCampo(kIde, 8, "1521") + "\n" +
                            "EMIT|11222333000181|244120564013|EMPRESA|FANTASIA|RUA|10||CENTRO|"
                            "x|CAMPINAS|13060904|SP\n" +
                            "VPREST|5|5\n" + TrocarCampo(kIde, 8, "1522") + "\n";
  try {
    ImportarTextoTXT(texto, d);
    FAIL() << "accepted";
  } catch (const Erro& e) {
    // Field errors give the field path, the value read in quotes and the line in parentheses.
    EXPECT_STREQ(e.what(), "emit.EnderEmit.cMun conteudo invalido: \"x\" (linha 3)");
  }
  ASSERT_EQ(d.documentos.size(), 2u);
  const TCTe& segundo = d.Documento(1);
  EXPECT_EQ(segundo.Emit.xNome, "EMPRESA");
  EXPECT_EQ(segundo.Emit.EnderEmit.xBairro, "CENTRO");
  EXPECT_EQ(segundo.Emit.EnderEmit.xMun, "");
  EXPECT_EQ(segundo.vPrest.vTPrest, M(0));
}

TEST(ImportacaoTXT, ArquivoQueNaoAbreERejeitado) {
  PastaTemporaria pasta;
  DestinoMemoria d;
  // Both a path that does not exist and a path that is a folder fail with the same message naming
  // the path.
  for (const std::string& caminho : {pasta.Arquivo("nao_existe.txt"), pasta.Caminho()}) {
    try {
      ImportarTXT(caminho, d);
      FAIL() << caminho;
    } catch (const Erro& e) {
      EXPECT_EQ(std::string(e.what()), "Não foi possível abrir o arquivo: " + caminho);
    }
  }
}

// Through the component: the collection is emptied, every item gets the presets of the
// settings, and the issuer's message goes to the item it was written for.
TEST(ImportacaoTXT, ColecaoDoComponente) {
  TZevuCTe componente("11222333000181");
  componente.Configuracoes.Geral.TZD = "-03:00";
  // This pre-existing item is cleared by the import.
  componente.Conhecimentos.Adicionar();
  PastaTemporaria pasta;
  const std::string caminho = pasta.Arquivo("dois.txt");
  // The third line ends right after field 17, so the IDE fields from there on are missing. The
  // first required one is reported, with no quoted value because none was read.
  GravarTexto(caminho, kIde + "\nMSGEXCLEMISSOR|primeiro\n" + CortarAntesDe(kIde, 17) + "|\n" +
                           "MSGEXCLEMISSOR|segundo\n");
  try {
    ImportarTXT(caminho, componente.Conhecimentos);
    FAIL() << "accepted";
  } catch (const Erro& e) {
    EXPECT_STREQ(e.what(), "ide.cMunEnv conteudo invalido (linha 3)");
  }
  GravarTexto(caminho, kIde + "\nMSGEXCLEMISSOR|primeiro\n" + TrocarCampo(kIde, 8, "7") +
                           "\nMSGEXCLEMISSOR|segundo\n");
  // The second import replaces whatever the failed one left, so exactly the two CT-es of this file
  // remain.
  ImportarTXT(caminho, componente.Conhecimentos);
  ASSERT_EQ(componente.Conhecimentos.Count(), 2);
  EXPECT_EQ(componente.Conhecimentos.Items(0).MensagemEmissor, "primeiro");
  EXPECT_EQ(componente.Conhecimentos.Items(1).MensagemEmissor, "segundo");
  EXPECT_EQ(componente.Conhecimentos.Items(1).CTe.Ide.nCT, 7);
  // TZD is copied from Configuracoes into each item the import creates.
  EXPECT_EQ(componente.Conhecimentos.Items(1).CTe.TZD, "-03:00");
}

}  // namespace

// A second line of a section the CT-e holds once would silently replace the first (a second
// VPREST changes the total); it is refused with its keyword and line. Each CT-e of the file
// counts on its own.
TEST(ImportacaoTXT, SecaoUnicaRepetidaERecusada) {
  for (const char* palavra :
       {"IDE.TOMA03", "IDE.TOMA4", "EMIT", "REM", "EXPED", "RECEB", "DEST", "DEST.LOCENT", "VPREST",
        "IMP", "IMP.ICMS00", "IMP.ICMS60", "IMP.ICMSUFFIM", "INFCTENORM.INFCARGA",
        "INFCTENORM.INFCTESUB", "COMPL", "MSGEXCLEMISSOR", "INFCTENORM.RODO"}) {
    SCOPED_TRACE(palavra);
    const std::string& linha = Linha(palavra);
    EXPECT_NO_THROW(
        Importar(kIde + "\n" + linha + "\n" + TrocarCampo(kIde, 8, "1521") + "\n" + linha + "\n"));
    EXPECT_EQ(
        Rejeicao(kIde + "\n" + linha + "\nVPREST.COMP|A|1\n" + Minusculas(linha) + "\n"),
        std::string("Linha 4: a seção ") + palavra + " aparece mais de uma vez no mesmo CT-e");
  }
  // Sections that add items stay repeatable.
  for (const char* palavra : {"REM.INFNFE", "VPREST.COMP", "AUTXML", "INFCTENORM.INFCARGA.INFQ"}) {
    SCOPED_TRACE(palavra);
    // Rejeicao returns "" only for an accepted text, so two lines of an item section in one CT-e
    // are accepted.
    EXPECT_EQ(Rejeicao(kIde + "\n" + Linha(palavra) + "\n" + Linha(palavra) + "\n"), "");
  }
}

// A UTF-8 file with one stray byte is not re-read as Windows-1252 (every accent would change).
TEST(ImportacaoTXT, CodificacaoMistaERecusada) {
  // The column counts characters: COMPL|BOT takes columns 1 to 9, the valid two-byte sequence is
  // column 10, NICO and the space take columns 11 to 15, and the lone \xC2 is column 16.
  EXPECT_EQ(Rejeicao(kIde + "\nCOMPL|BOT\xC3\x82NICO \xC2 FIM\n"),
            "Arquivo com codificação mista: byte inválido em UTF-8 na linha 2, coluna 16");
}

// A field error names the value read and the line it is on; a line of no known section is
// skipped and told after the result, like the lines of dropped groups.
TEST(ImportacaoTXT, ErroDeCampoComValorELinhaESecaoDesconhecidaAvisada) {
  using zvtest::Linha;
  const std::string texto = zvtest::kIde + "\n" + Linha("EMIT") + "\nXPTO|1|2\n" +
                            zvtest::TrocarCampo(Linha("VPREST"), 1, "2.500,00") + "\n";
  EXPECT_EQ(zvtest::RejeicaoCompleta(texto),
            "vPrest.vTPrest conteudo invalido: \"2.500,00\" (linha 4)");

  const std::string semErro = zvtest::kIde + "\nXPTO|1|2\n" + Linha("INFCTENORM.SEG") + "\n" +
                              Linha("VPREST") + "\nOUTRA\n";
  zvtest::DestinoMemoria destino = zvtest::Importar(semErro);
  ASSERT_EQ(destino.documentos.size(), 1u);
  // All warnings come in one alert: the layout note first, then the unknown sections by name and
  // line, joined with ", ".
  EXPECT_EQ(destino.alertas[0],
            "ignorado: não faz parte do leiaute 4.00: INFCTENORM.SEG (linha 3); ignorado: seção "
            "desconhecida: XPTO (linha 2), OUTRA (linha 5)");
}
