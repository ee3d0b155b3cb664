// The CT-e reader: a written and signed CT-e read back writes the same XML, real files of other
// issuers and hand-written samples read without error and with their values in the right places,
// the identifier errors, and the node walk over cargo, documents and units.
#include "document/cte_leitor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cte_xml_apoio.h"
#include "document/cte_escritor.h"
#include "platform/data_hora.h"
#include "platform/erro.h"
#include "support/cte_exemplo.h"
#include "support/test_support.h"

namespace {

using namespace zv;

// Serializes a model with the writer and returns the generated XML text; the round-trip tests
// compare this string byte for byte, so any change in what the writer emits shows up there.
std::string Escrever(TCTe& cte) {
  TCTeW w(cte);
  w.GerarXml();
  return w.Gerador.ArquivoFormatoXML;
}

// Reads one file into a fresh model. A false result from LerXml is recorded as a test failure, but
// the partly filled model is still returned, so the caller's field checks still run. AbrirArquivo
// throws Erro on a missing or unreadable file, and that exception escapes this helper.
std::unique_ptr<TCTe> LerArquivo(const std::string& caminho) {
  auto cte = std::make_unique<TCTe>("-03:00");
  TCTeR leitor(*cte);
  leitor.Leitor.AbrirArquivo(caminho);
  EXPECT_TRUE(leitor.LerXml());
  return cte;
}

// Builds the path of a hand-written sample under the source tree's tests/fixtures/xml folder.
std::string Amostra(const std::string& nome) {
  return zvtest::PastaFonte() + "/tests/fixtures/xml/" + nome;
}

// Returns the message of the Erro thrown while reading the text, or an empty string when reading
// succeeds. Any other exception type passes through and fails the calling test.
std::string ErroAoLer(const std::string& xml) {
  try {
    zvtest::LerCTe(xml);
  } catch (const Erro& e) {
    return e.what();
  }
  return "";
}

// A minimal CT-e text around the groups a test needs.
std::string CTeCom(const std::string& ide, const std::string& resto = "") {
  // The ide text goes inside <ide>, and resto follows it as siblings within infCte. For example,
  // CTeCom("<cUF>42</cUF>") ends with <ide><cUF>42</cUF></ide></infCte></CTe>. The Id and the
  // version are fixed, so every test built on this helper passes the identifier check.
  return "<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte versao=\"4.00\" "
         "Id=\"CTe42240511222333000181570010000012341123456780\"><ide>" +
         ide + "</ide>" + resto + "</infCte></CTe>";
}

// --- Round trip ---------------------------------------------------------------------------------

struct Variante {
  // Also becomes the suffix of the generated test name.
  const char* nome;
  // Changes the base road CT-e before it is written, so each entry exercises a different group of
  // the writer and the reader.
  void (*ajustar)(TCTe&);
};

// Each entry runs the round-trip test once, on its own variation of the same base document.
const Variante kVariantes[] = {
    {"normal", [](TCTe&) {}},
    {"complemento", [](TCTe& c) { zvtest::TornarComplemento(c); }},
    {"substituto", [](TCTe& c) { zvtest::TornarSubstituto(c); }},
    {"nota_em_papel", [](TCTe& c) { zvtest::AdicionarNotaPapel(c); }},
    {"outro_documento", [](TCTe& c) { zvtest::AdicionarOutroDocumento(c); }},
    {"tomador_pelo_papel_e_ICMS_90",
     [](TCTe& c) {
       // The taker is given by its role in Toma03 rather than as a full Toma4 group.
       c.Ide.Toma03.Toma = tmExpedidor;
       c.Imp.ICMS.SituTrib = cst90;
       // The values are positional and follow the member order of the CST90 group; the empty
       // string is its last member.
       c.Imp.ICMS.CST90 = {cst90,
                           zvtest::Valor(10),
                           zvtest::Valor(1350),
                           zvtest::Valor(12),
                           zvtest::Valor(162),
                           zvtest::Valor(2),
                           ""};
     }},
    {"globalizado_sem_complemento",
     [](TCTe& c) {
       // Dropping the compl group leaves only the observation written in infGlobalizado.
       c.Compl.reset();
       c.Ide.indGlobalizado = true;
       c.infCTeNorm->infGlobalizado.xObs = "CT-E GLOBALIZADO CONFORME REGIME ESPECIAL";
     }},
};

class CTeIdaEVolta : public testing::TestWithParam<Variante> {};

// Builds, adjusts, writes, signs, reads and writes again. The second write must equal the signed
// text exactly, signature block included, so the reader has to recover every field the writer
// uses.
TEST_P(CTeIdaEVolta, AssinadoLidoEEscritoDeNovoDaOMesmoXml) {
  auto original = zvtest::CriarCTeRodoviario();
  GetParam().ajustar(*original);
  const std::string assinado = zvtest::AssinarCTe(Escrever(*original));
  auto lido = zvtest::LerCTe(assinado);
  // The reader keeps the key without the three-letter prefix that the writer's ID carries. For
  // example, an original ID of "CTe4224…" reads back as "4224…".
  EXPECT_EQ(lido->infCTe.ID, original->infCTe.ID.substr(3));
  EXPECT_FALSE(lido->signature.SignatureValue.empty());
  // The read model still holds the signature it was read with, so writing it again reproduces the
  // signed text rather than an unsigned one.
  EXPECT_EQ(Escrever(*lido), assinado);
}

// Names each instance after its variant, for example
// Variantes/CTeIdaEVolta.AssinadoLidoEEscritoDeNovoDaOMesmoXml/normal.
INSTANTIATE_TEST_SUITE_P(Variantes, CTeIdaEVolta, testing::ValuesIn(kVariantes),
                         [](const auto& info) { return std::string(info.param.nome); });

// Written without a signature and read back, so each field can be checked against the model that
// produced it.
TEST(CTeIdaEVolta, ValoresDoModeloRecuperados) {
  auto original = zvtest::CriarCTeRodoviario();
  zvtest::AdicionarNotaPapel(*original);
  auto lido = zvtest::LerCTe(Escrever(*original));
  const TIde& ide = lido->Ide;
  EXPECT_EQ(ide.dhEmi, original->Ide.dhEmi);
  EXPECT_EQ(ide.indIEToma, "1");
  EXPECT_EQ(ide.xdetretira, "RETIRADA NA FILIAL DO DESTINO");
  // When the taker is given as a full Toma4 group, Toma03 is left at tmNull.
  EXPECT_EQ(ide.Toma03.Toma, tmNull);
  EXPECT_EQ(ide.Toma4.toma, tmOutros);
  EXPECT_EQ(ide.Toma4.EnderToma.xNum, "012");
  // The escaped ampersand and angle brackets come back as the original characters.
  EXPECT_EQ(lido->Compl->xObs, "Mercadoria fragil & sensivel <manusear com cuidado>");
  ASSERT_EQ(lido->Compl->fluxo->pass->Count(), 2);
  // The delivery time is held as a polymorphic object, and its concrete type reflects which group
  // was present in the XML.
  const auto* horario = dynamic_cast<const TnoInter*>(lido->Compl->Entrega->tpHor.get());
  ASSERT_NE(horario, nullptr);
  EXPECT_EQ(horario->tpHor, 4);
  EXPECT_EQ(lido->Emit.CRT, 3);
  EXPECT_EQ(lido->Imp.ICMSUFFim->vFCPUFFim, zvtest::Valor(30));
  const TInfNFCollectionItem& nf = lido->infCTeNorm->infDoc.infNF[0];
  EXPECT_EQ(nf.vST, zvtest::Valor(15.75));
  EXPECT_EQ(nf.nDoc, "000123");
  EXPECT_EQ(nf.nPeso, zvtest::Valor(12.345));
  // Nested collections: the first previous-document group, its first issuer, and that issuer's two
  // identifier groups.
  EXPECT_EQ(lido->infCTeNorm->docAnt->Items(0).emiDocAnt->Items(0).idDocAnt->Count(), 2);
  EXPECT_EQ(lido->Rodo.occ->Items(0).EmiOCC.fone, "4833334444");
  // Dropped by layout 4.00, so not in the XML and not read back.
  EXPECT_FALSE(lido->Rodo.valePed);
  // The delivery place has no name here, so the field stays empty.
  EXPECT_EQ(lido->Dest.locEnt.xNome, "");
}

// --- Hand-written samples -----------------------------------------------------------------------

TEST(CTeAmostraManual, AcentosAtributosENamespacesLidos) {
  // A hand-written file with accented text, attributes and namespaces.
  auto cte = LerArquivo(Amostra("cte_manual_acentos.xml"));
  // As in the round trip, the prefix of the Id attribute is not part of the stored key.
  EXPECT_EQ(cte->infCTe.ID, "35240611444777000161570010000045671876543214");
  EXPECT_EQ(cte->Ide.natOp, "PRESTAÇÃO DE SERVIÇO DE TRANSPORTE");
  EXPECT_EQ(cte->Ide.cCT, 87654321);
  EXPECT_EQ(cte->Ide.tpImp, tiPaisagem);
  EXPECT_EQ(cte->Ide.tpAmb, taHomologacao);
  // The zone suffix is ignored: the local date and time as written.
  EXPECT_EQ(cte->Ide.dhEmi, CodificarData(2024, 6, 3) + CodificarHora(10, 20, 30));
  EXPECT_EQ(cte->Ide.xdetretira, "Retirar no balcão da filial");
  EXPECT_EQ(cte->Ide.Toma03.Toma, tmDestinatario);
  EXPECT_EQ(cte->Compl->xObs, "Entrega após as 14h & somente com agendamento - ligar antes");
  // Checked first because pass is a pointer that is null when no pass group is read.
  ASSERT_TRUE(cte->Compl->fluxo->pass);
  EXPECT_EQ(cte->Compl->fluxo->pass->Count(), 2);
  EXPECT_EQ(cte->Compl->fluxo->pass->Items(1).xPass, "VCP");
  // The period type is a TnoPeriodo, so the final date comes from dFim.
  const auto* periodo = dynamic_cast<const TnoPeriodo*>(cte->Compl->Entrega->tpPer.get());
  ASSERT_NE(periodo, nullptr);
  EXPECT_EQ(periodo->dFim, CodificarData(2024, 6, 6));
  const auto* horario = dynamic_cast<const TnoInter*>(cte->Compl->Entrega->tpHor.get());
  ASSERT_NE(horario, nullptr);
  EXPECT_EQ(horario->tpHor, 4);
  EXPECT_EQ(horario->hFim, CodificarHora(17, 45, 0));
  EXPECT_EQ(cte->Emit.xNome, "TRANSPORTES JOSÉ & FILHOS LTDA");
  EXPECT_EQ(cte->Emit.EnderEmit.fone, "1155554444");
  EXPECT_EQ(cte->Rem.CNPJCPF, "11144477735");
  EXPECT_EQ(cte->Rem.EnderReme.xBairro, "República");
  EXPECT_EQ(cte->Rem.email, "maria@exemplo.com.br");
  // Absent optional parties stay null pointers rather than empty objects.
  EXPECT_FALSE(cte->Exped);
  EXPECT_FALSE(cte->Receb);
  EXPECT_EQ(cte->Dest.IE, "ISENTO");
  EXPECT_EQ(cte->Imp.ICMS.SituTrib, cst20);
  EXPECT_EQ(cte->Imp.ICMS.CST20.pRedBC, zvtest::Valor(33.33));
  EXPECT_EQ(cte->Imp.InfAdFisco, "Redução de base conforme legislação estadual");
  const TinfCTeNorm& norm = *cte->infCTeNorm;
  EXPECT_EQ(norm.infCarga.vMerc, zvtest::Valor(12500.5));
  EXPECT_EQ(norm.infCarga.xOutCat, "Caixas & paletes");
  EXPECT_EQ(norm.infCarga.InfQ[0].qCarga, zvtest::Valor(830.125));
  EXPECT_EQ(norm.infCarga.InfQ[1].cUnid, uUNIDADE);
  EXPECT_EQ(cte->Cobr.dup.Count(), 1);
  EXPECT_EQ(cte->autXML.Count(), 1);
  // The signature URI keeps its "#CTe" prefix verbatim, unlike infCTe.ID.
  EXPECT_EQ(cte->signature.URI, "#CTe35240611444777000161570010000045671876543214");
  // The signature values are compared as stored text; the reader does not decode them.
  EXPECT_EQ(cte->signature.DigestValue, "bWFudWFsIGRpZ2VzdCB2YWx1ZQ==");
  EXPECT_EQ(cte->signature.X509Certificate, "bWFudWFsIGNlcnRpZmljYXRl");
}

// The file's first note carries three transport units, each with two seals.
TEST(CTeAmostraManual, NotaComTresUnidadesDeDoisLacres) {
  auto cte = LerArquivo(Amostra("cte_manual_acentos.xml"));
  const TInfNFCollectionItem& nf = cte->infCTeNorm->infDoc.infNF[0];
  EXPECT_EQ(nf.modelo, 1);
  EXPECT_EQ(nf.vST, zvtest::Valor(45.67));
  EXPECT_EQ(nf.dPrev, CodificarData(2024, 6, 5));
  ASSERT_EQ(nf.InfUnidTransp.Count(), 3);
  const double rateio[] = {1.5, 2.25, 3.0};
  const char* lacres[] = {"A-", "B-", "C-"};
  // Unit i pairs rateio[i] with seal prefix lacres[i]. For example, i = 1 expects qtdRat 2.25 and
  // seals "B-1" and "B-2".
  for (int i = 0; i < 3; ++i) {
    const TInfUnidTranspCollectionItem& u = nf.InfUnidTransp[i];
    // An exact double comparison is sound here because 1.5, 2.25 and 3.0 are exactly representable
    // in binary.
    EXPECT_EQ(u.qtdRat, rateio[i]);
    ASSERT_EQ(u.lacUnidTransp.Count(), 2);
    EXPECT_EQ(u.lacUnidTransp[0].nLacre, std::string(lacres[i]) + "1");
    EXPECT_EQ(u.lacUnidTransp[1].nLacre, std::string(lacres[i]) + "2");
  }
}

// What another issuer wrote, read and written again by this writer, is what the authority takes.
TEST(CTeAmostraManual, ReescritaAceitaPeloSchema) {
  // Read from another issuer's file, written again by this writer, then signed and validated.
  auto cte = LerArquivo(Amostra("cte_manual_acentos.xml"));
  TCTeW w(*cte);
  w.Opcoes.GerarTagAssinatura = taNunca;  // signed anew below
  EXPECT_TRUE(w.GerarXml(true));          // the file's check digit is right
  const std::string xml = w.Gerador.ArquivoFormatoXML;
  // Writing sets the model's ID back to the prefixed form.
  EXPECT_EQ(cte->infCTe.ID, "CTe35240611444777000161570010000045671876543214");
  // The writer outputs natOp without accents: the read "PRESTAÇÃO DE SERVIÇO" is written as
  // "PRESTACAO DE SERVICO".
  EXPECT_TRUE(xml.find("<natOp>PRESTACAO DE SERVICO DE TRANSPORTE</natOp>") != std::string::npos);
  EXPECT_TRUE(xml.find("<pass><xPass>JUN</xPass></pass><pass><xPass>VCP</xPass></pass>") !=
              std::string::npos);
  EXPECT_TRUE(xml.find("<vST>45.67</vST>") != std::string::npos);
  // An empty result means the freshly signed text raised no validation errors.
  EXPECT_EQ(zvtest::ErrosDoCTe(zvtest::AssinarCTe(xml)), "");
}

TEST(CTeAmostraManual, CteProcLatin1ComAssinaturaNoProtocolo) {
  // A cteProc file in Latin-1 that carries both a protocol and the CT-e's own signature.
  auto cte = LerArquivo(Amostra("cteProc_manual_latin1.xml"));
  EXPECT_EQ(cte->infCTe.ID, "35240633000167000101570020000000991131313130");
  EXPECT_EQ(cte->Ide.natOp, "PRESTAÇÃO DE SERVIÇO INTERESTADUAL");
  EXPECT_EQ(cte->Emit.EnderEmit.xLgr, "AV. DAS NAÇÕES UNIDAS");
  EXPECT_EQ(cte->Ide.Toma4.toma, tmOutros);
  EXPECT_EQ(cte->Ide.Toma4.CNPJCPF, "11222333000262");
  EXPECT_EQ(cte->Ide.Toma4.EnderToma.xNum, "300");
  // The taker comes in Toma4, so Toma03 stays tmNull.
  EXPECT_EQ(cte->Ide.Toma03.Toma, tmNull);
  EXPECT_EQ(cte->Dest.CNPJCPF, "11144477735");
  EXPECT_EQ(cte->Imp.ICMS.SituTrib, cstIndSN);
  EXPECT_EQ(cte->Imp.ICMS.ICMSSN.indSN, 1);
  EXPECT_EQ(cte->infCTeNorm->infDoc.infNFe[0].chave,
            "35240633000167000101550010000880011121212125");
  EXPECT_EQ(cte->Rodo.RNTRC, "00112233");
  const TinfProt& prot = cte->infProt;
  // The protocol's date and time stays a string with its zone; only tpAmb and cStat are numeric.
  EXPECT_EQ(prot.ID, "CTe135240000654321");
  EXPECT_EQ(prot.tpAmb, 2);
  EXPECT_EQ(prot.verAplic, "SP-CTe-2024-06");
  EXPECT_EQ(prot.chCTe, "35240633000167000101570020000000991131313130");
  EXPECT_EQ(prot.dhRecbto, "2024-06-20T08:05:40-03:00");
  EXPECT_EQ(prot.nProt, "135240000654321");
  EXPECT_EQ(prot.digVal, "Q1RlIGRpZ2VzdCBkbyBlbWlzc29y");
  EXPECT_EQ(prot.cStat, 100);
  EXPECT_EQ(prot.xMotivo, "Autorizado o uso do CT-e");
  // The CT-e's own signature, not the protocol's.
  EXPECT_EQ(cte->signature.URI, "#CTe35240633000167000101570020000000991131313130");
  // In this sample the CT-e's digest is the same text as the protocol's digVal.
  EXPECT_EQ(cte->signature.DigestValue, "Q1RlIGRpZ2VzdCBkbyBlbWlzc29y");
  EXPECT_EQ(cte->signature.SignatureValue, "Q1RlIHNpZ25hdHVyZSBkbyBlbWlzc29y");
  EXPECT_EQ(cte->signature.X509Certificate, "Q1RlIGNlcnRpZmljYWRvIGRvIGVtaXNzb3I=");
}

// Prefixed element names are not interpreted by the text search: only the identifier and the
// signature values (also looked up with "ds:") come out, and nothing fails.
TEST(CTeAmostraManual, PrefixosDeNamespaceNaoQuebramALeitura) {
  // With prefixed names, the ide field is left at zero and the normal-document group is never
  // created.
  auto cte = LerArquivo(Amostra("cte_manual_prefixos.xml"));
  EXPECT_EQ(cte->infCTe.ID, "35240611444777000161570010000045671876543214");
  EXPECT_EQ(cte->Ide.cUF, 0);
  EXPECT_FALSE(cte->infCTeNorm);
  EXPECT_EQ(cte->signature.DigestValue, "cHJlZml4byBkaWdlc3Q=");
  EXPECT_EQ(cte->signature.SignatureValue, "cHJlZml4byBzaWduYXR1cmU=");
  EXPECT_EQ(cte->signature.X509Certificate, "cHJlZml4byBjZXJ0aWZpY2Fkbw==");
}

// --- Real files written by other issuers ---------------------------------------------------------

struct ArquivoReal {
  // File name under the shared real-world fixtures folder; its first two characters name the test
  // instance.
  const char* nome;
  // Expected key, without the "CTe" prefix.
  const char* chave;
  // Expected protocol number, compared as text.
  const char* nProt;
  // Expected receipt time, compared as text; file 24's value has no zone suffix.
  const char* dhRecbto;
  const char* digest;  // first DigestValue of the file, "" when it has no signature
  // Expected Toma03 role, which is tmNull for files whose taker is given in Toma4.
  TpcteTomador toma03;
  // cst00 also means the tax situation is not checked (see the test below).
  TpcnCSTIcms situacao;
};

// Files 11 and 12 share the same key and protocol and carry no signature, so their expected digest
// is empty.
const ArquivoReal kArquivosReais[] = {
    {"01_cteProc_v300_prod_SP_icms00_toma3-rem_1nfe.xml",
     "35230923926683000299570010002254061003836656", "135238812870701", "2023-09-04T15:05:54-03:00",
     "5v05MqACFps5E0ymnPnCKCHFSp8=", tmRemetente, cst00},
    {"03_cteProc_v300_prod_SP_icms00_toma4_3nfe.xml",
     "35230923926683000299570010002260691003843230", "135238854517816", "2023-09-08T16:43:51-03:00",
     "ib8D5pO4LN7pl54FGgE4Qu/uELg=", tmNull, cst00},
    {"06_cteProc_v300_prod_RN_icms20_protCStat101.xml",
     "24210231626841000132570010000007811746401259", "324210000930048", "2021-02-08T15:28:30-03:00",
     "mFZCwxGa91HLKfAFwhroLeUy430=", tmDestinatario, cst20},
    {"08_cteProc_v300_hom_PR_icmssn_export_31nfe.xml",
     "41181028796029000140570260000000081486169211", "141180000090673", "2018-10-31T17:47:28-03:00",
     "WUFDQNSWpMA6818TEQ7YX1z93n8=", tmRemetente, cstIndSN},
    {"11_cteProc_v400_anon_SC_icms45_29nfe.xml", "42240302484555000343570020003396861082134657",
     "2324240111249023", "2024-03-27T20:17:16-03:00", "", tmRemetente, cst40},
    {"12_cteProc_v400_anon_SC_toma4.xml", "42240302484555000343570020003396861082134657",
     "2324240111249023", "2024-03-27T20:17:16-03:00", "", tmNull, cst00},
    {"24_cteProc_v200_hom_SC_infNF_paper.xml", "42131107928499000140570010000000501425695161",
     "342130000096114", "2013-11-13T14:22:03", "qC9TV/WNAMo0BViOLmLfbhHEq7s=", tmRemetente, cst00},
};

class CTeArquivoReal : public testing::TestWithParam<ArquivoReal> {};

TEST_P(CTeArquivoReal, LidoComProtocoloEAssinaturaNosLugaresCertos) {
  const ArquivoReal& a = GetParam();
  // Real files live under the shared folder, not under the source tree's hand-written samples.
  auto cte = LerArquivo(zvtest::PastaShared() + "/fixtures/real-world/" + a.nome);
  EXPECT_EQ(cte->infCTe.ID, a.chave);
  EXPECT_EQ(cte->infProt.nProt, a.nProt);
  EXPECT_EQ(cte->infProt.dhRecbto, a.dhRecbto);
  // The expected status comes from the file name: file 06 contains "CStat101" and expects 101;
  // every other file expects 100.
  EXPECT_EQ(cte->infProt.cStat,
            std::string(a.nome).find("CStat101") != std::string::npos ? 101 : 100);
  // Only the first DigestValue is stored; for a file with no signature, the stored digest is
  // empty.
  EXPECT_EQ(cte->signature.DigestValue, a.digest);
  EXPECT_EQ(cte->Ide.Toma03.Toma, a.toma03);
  EXPECT_FALSE(cte->Emit.xNome.empty());
  ASSERT_TRUE(cte->infCTeNorm);
  // Every listed file is a normal CT-e, so the cargo group and its main product must be present.
  EXPECT_FALSE(cte->infCTeNorm->infCarga.proPred.empty());
  // Because cst00 marks "not checked", any file whose tax situation is truly 00 also skips this
  // comparison.
  if (a.situacao != cst00) {
    EXPECT_EQ(cte->Imp.ICMS.SituTrib, a.situacao);
  }
  // Written again without a failure, under its own key.
  EXPECT_TRUE(Escrever(*cte).find("Id=\"CTe") != std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Arquivos, CTeArquivoReal, testing::ValuesIn(kArquivosReais),
                         [](const auto& info) {
                           // The instance name uses the file's two-digit number, for example
                           // "arquivo_06".
                           return "arquivo_" + std::string(info.param.nome).substr(0, 2);
                         });

// Every file of the folder, events and answers included, reads; an answer without any Id gives
// the identifier message, nothing else fails.
TEST(CTeArquivoReal, TodosOsArquivosDaPastaLidosOuSemIdentificador) {
  // Counts files read successfully and files that stop at the identifier check.
  int lidos = 0, semId = 0;
  for (const auto& entrada :
       std::filesystem::directory_iterator(zvtest::PastaShared() + "/fixtures/real-world")) {
    // Non-XML files in the folder are skipped.
    if (entrada.path().extension() != ".xml") continue;
    // Default-constructed model, unlike LerArquivo's, which passes "-03:00" to the constructor.
    TCTe cte;
    TCTeR leitor(cte);
    leitor.Leitor.AbrirArquivo(entrada.path().string());
    // LerXml's result is ignored here; only whether it throws matters.
    try {
      leitor.LerXml();
      ++lidos;
    } catch (const Erro& e) {
      // Any Erro with a different message fails the test and names the file.
      EXPECT_STREQ(e.what(), "Não encontrei inicio do URI: Id=") << entrada.path();
      ++semId;
    }
  }
  // At least nine files must read, and exactly one must lack the Id attribute.
  EXPECT_GE(lidos, 9);
  EXPECT_EQ(semId, 1);  // the event answer
}

TEST(CTeArquivoReal, LeiauteAntigoComSeguroVeiculoEMotorista) {
  auto cte = LerArquivo(zvtest::PastaShared() +
                        "/fixtures/real-world/24_cteProc_v200_hom_SC_infNF_paper.xml");
  // The older layout still carries the payment form, which the reader maps to fpAPagar.
  EXPECT_EQ(cte->Ide.forPag, fpAPagar);
  ASSERT_EQ(cte->infCTeNorm->infSeg.Count(), 1);
  // The insurance group of the older layout is read with its responsible party and value.
  EXPECT_EQ(cte->infCTeNorm->infSeg[0].respSeg, rsDestinatario);
  EXPECT_EQ(cte->infCTeNorm->infSeg[0].vMerc, zvtest::Valor(100));
  ASSERT_TRUE(cte->Rodo.veic);
  EXPECT_EQ(cte->Rodo.veic->Items(0).placa, "AAA0101");
  // Owner and body type of the vehicle are read as enumerations rather than text.
  EXPECT_EQ(cte->Rodo.veic->Items(0).tpProp, pvTerceiro);
  EXPECT_EQ(cte->Rodo.veic->Items(0).tpCar, tcPortaContainer);
  ASSERT_TRUE(cte->Rodo.moto);
  EXPECT_EQ(cte->Rodo.moto->Items(0).CPF, "03531087908");
}

TEST(CTeArquivoReal, TomadorCompletoDoLeiaute400) {
  auto cte =
      LerArquivo(zvtest::PastaShared() + "/fixtures/real-world/12_cteProc_v400_anon_SC_toma4.xml");
  // In layout 4.00 the full taker group provides document, state registration and address.
  const TToma4& toma = cte->Ide.Toma4;
  EXPECT_EQ(toma.toma, tmOutros);
  EXPECT_EQ(toma.CNPJCPF, "92382301841312");
  EXPECT_EQ(toma.IE, "ISENTO");
  EXPECT_EQ(toma.EnderToma.xMun, "CUIABA");
  EXPECT_EQ(cte->vPrest.Comp.Count(), 6);
  EXPECT_EQ(cte->infCTeNorm->infCarga.InfQ.Count(), 6);
  EXPECT_EQ(cte->infCTeNorm->infCarga.InfQ[5].qCarga, zvtest::Valor(128));
  // The delivery-time groups without date or hour are read as their own concrete types, not left
  // null.
  EXPECT_TRUE(dynamic_cast<const TsemData*>(cte->Compl->Entrega->tpPer.get()));
  EXPECT_TRUE(dynamic_cast<const TsemHora*>(cte->Compl->Entrega->tpHor.get()));
  EXPECT_EQ(cte->Emit.CRT, 1);
}

// --- Identifier errors
// ----------------------------------------------------------------------------

TEST(CTeIdentificador, TresMensagensDoIdentificador) {
  // The three messages cover three cases: no Id= at all; Id= with no double quote after it, since
  // single quotes are not accepted; and an opening double quote with no closing one. In the third
  // text the single quote is passed over and the double quote before CTe123 opens the value.
  EXPECT_EQ(ErroAoLer("<CTe><infCte versao=\"4.00\"><ide/></infCte></CTe>"),
            "Não encontrei inicio do URI: Id=");
  EXPECT_EQ(ErroAoLer("<CTe><infCte Id='CTe123'><ide/></infCte></CTe>"),
            "Não encontrei inicio do URI: aspas inicial");
  EXPECT_EQ(ErroAoLer("<CTe><infCte Id='\"CTe123'><ide/></infCte></CTe>"),
            "Não encontrei inicio do URI: aspas final");
}

// An Id attribute on an element other than infCte gives the same message as no Id at all.
TEST(CTeIdentificador, IdNoInicioDoTextoNaoEEncontrado) {
  EXPECT_EQ(ErroAoLer("<a Id=\"CTe1\"/>"), "Não encontrei inicio do URI: Id=");
}

// An Id shorter than the three-character prefix yields an empty key instead of an error.
TEST(CTeIdentificador, IdCurtoNaoQuebra) {
  auto cte = zvtest::LerCTe("<CTe><infCte Id=\"C\"/></CTe>");
  EXPECT_EQ(cte->infCTe.ID, "");
}

// Opening the file already fails for non-XML text, an empty file, unclosed elements and a missing
// file, before LerXml is ever called.
TEST(CTeIdentificador, ArquivoQueNaoEXmlOuVazio) {
  zvtest::PastaTemporaria pasta;
  // Each literal is copied into a std::string for the write and the failure message.
  for (const std::string conteudo : {"isto nao e XML", "", "<CTe><infCte Id=\"CTe1\">"}) {
    zvtest::GravarTexto(pasta.Arquivo("x.xml"), conteudo);
    TCTe cte;
    TCTeR leitor(cte);
    // A fresh model and reader are built for each content so that no state carries over.
    EXPECT_THROW(leitor.Leitor.AbrirArquivo(pasta.Arquivo("x.xml")), Erro) << conteudo;
  }
  TCTe cte;
  TCTeR leitor(cte);
  EXPECT_THROW(leitor.Leitor.AbrirArquivo(pasta.Arquivo("nao-existe.xml")), Erro);
}

TEST(CTeIdentificador, NumeroMalFormadoLevantaErroDeConversao) {
  // Malformed values raise ErroConversao rather than Erro: the digits "12AB", and month 13 with
  // day 45.
  EXPECT_THROW(zvtest::LerCTe(CTeCom("<cCT>12AB</cCT>")), ErroConversao);
  EXPECT_THROW(zvtest::LerCTe(CTeCom("<dhEmi>2024-13-45T10:00:00</dhEmi>")), ErroConversao);
}

// --- Reading rules
// ----------------------------------------------------------------------------------

TEST(CTeLeitura, TomadorDeOutroAutorizadorEmToma03) {
  // Toma code 2 maps to tmRecebedor, and Toma4 stays empty.
  auto cte = zvtest::LerCTe(CTeCom("<toma03><toma>2</toma></toma03>"));
  EXPECT_EQ(cte->Ide.Toma03.Toma, tmRecebedor);
  EXPECT_EQ(cte->Ide.Toma4.toma, tmNull);
}

TEST(CTeLeitura, SemGrupoDeTomadorNadaMuda) {
  // Without the optional groups, CRT keeps -1 and Compl, infCTeNorm and ICMSUFFim stay null.
  auto cte = zvtest::LerCTe(CTeCom("<cUF>42</cUF>"));
  EXPECT_EQ(cte->Ide.Toma03.Toma, tmNull);
  EXPECT_EQ(cte->Ide.Toma4.toma, tmNull);
  EXPECT_EQ(cte->Emit.CRT, -1);
  EXPECT_FALSE(cte->Compl);
  EXPECT_FALSE(cte->infCTeNorm);
  EXPECT_FALSE(cte->Imp.ICMSUFFim);
}

// The ICMS90 group, not the text of its CST, decides the situation, so the unreadable "qualquer"
// still gives cst90.
TEST(CTeLeitura, ICMS90ComQualquerCST) {
  auto cte = zvtest::LerCTe(
      CTeCom("",
             "<imp><ICMS><ICMS90><CST>qualquer</CST><vBC>10.00</vBC><pICMS>12.00</pICMS>"
             "<vICMS>1.20</vICMS></ICMS90></ICMS><vTotTrib>3.10</vTotTrib></imp>"));
  EXPECT_EQ(cte->Imp.ICMS.SituTrib, cst90);
  EXPECT_EQ(cte->Imp.ICMS.CST90.CST, cst90);
  EXPECT_EQ(cte->Imp.ICMS.CST90.vICMS, zvtest::Valor(1.2));
  EXPECT_EQ(cte->Imp.vTotTrib, zvtest::Valor(3.1));
}

// The ICMSOutraUF group gives cst90OutraUF even though its CST text is 90, and the presence of
// ICMSUFFim creates that optional group.
TEST(CTeLeitura, ICMSDeOutraUFEPartilha) {
  auto cte = zvtest::LerCTe(
      CTeCom("",
             "<imp><ICMS><ICMSOutraUF><CST>90</CST><vBCOutraUF>100.00</vBCOutraUF>"
             "<pICMSOutraUF>7.00</pICMSOutraUF><vICMSOutraUF>7.00</vICMSOutraUF></ICMSOutraUF>"
             "</ICMS><ICMSUFFim><vBCUFFim>1.00</vBCUFFim><pICMSInterPart>40.00</pICMSInterPart>"
             "<vICMSUFIni>2.50</vICMSUFIni></ICMSUFFim></imp>"));
  EXPECT_EQ(cte->Imp.ICMS.SituTrib, cst90OutraUF);
  EXPECT_EQ(cte->Imp.ICMS.ICMSOutraUF.CST, cst90OutraUF);
  EXPECT_EQ(cte->Imp.ICMS.ICMSOutraUF.vBCOutraUF, zvtest::Valor(100));
  ASSERT_TRUE(cte->Imp.ICMSUFFim);
  EXPECT_EQ(cte->Imp.ICMSUFFim->pICMSInterPart, zvtest::Valor(40));
  EXPECT_EQ(cte->Imp.ICMSUFFim->vICMSUFIni, zvtest::Valor(2.5));
}

// Each pass group yields exactly one entry; a second xPass inside the same group is ignored, so
// the second text keeps only "A".
TEST(CTeLeitura, PontosDePassagemUmPorGrupo) {
  auto dois = zvtest::LerCTe(
      CTeCom("",
             "<compl><fluxo><pass><xPass>A</xPass></pass><pass><xPass>B</xPass></pass></fluxo>"
             "</compl>"));
  ASSERT_EQ(dois->Compl->fluxo->pass->Count(), 2);
  EXPECT_EQ(dois->Compl->fluxo->pass->Items(1).xPass, "B");
  auto um = zvtest::LerCTe(
      CTeCom("", "<compl><fluxo><pass><xPass>A</xPass><xPass>B</xPass></pass></fluxo></compl>"));
  ASSERT_EQ(um->Compl->fluxo->pass->Count(), 1);
  EXPECT_EQ(um->Compl->fluxo->pass->Items(0).xPass, "A");
}

// The older spellings xdetretira and lowercase tphor are still read into the current fields.
TEST(CTeLeitura, GrafiasAntigasDeRetiradaEIntervalo) {
  auto cte = zvtest::LerCTe(
      CTeCom("<xdetretira>NA FILIAL</xdetretira>",
             "<compl><Entrega><comData><tpPer>2</tpPer><dProg>2024-01-02</dProg></comData>"
             "<noInter><tphor>4</tphor><hIni>10:00:00</hIni><hFim>11:00:00</hFim></noInter>"
             "</Entrega></compl>"));
  EXPECT_EQ(cte->Ide.xdetretira, "NA FILIAL");
  const auto* data = dynamic_cast<const TcomData*>(cte->Compl->Entrega->tpPer.get());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->dProg, CodificarData(2024, 1, 2));
  const auto* horario = dynamic_cast<const TnoInter*>(cte->Compl->Entrega->tpHor.get());
  ASSERT_NE(horario, nullptr);
  EXPECT_EQ(horario->tpHor, 4);
  EXPECT_EQ(horario->hIni, CodificarHora(10, 0, 0));
}

// tpDoc is kept as two-character text, so "00" stays "00" and is not turned into 0.
TEST(CTeLeitura, OutrosDocumentosGuardamDoisDigitos) {
  auto cte = zvtest::LerCTe(
      CTeCom("",
             "<infCTeNorm><infDoc><infOutros><tpDoc>99</tpDoc><descOutros>OUTROS</descOutros>"
             "</infOutros><infOutros><tpDoc>00</tpDoc><infUnidCarga><tpUnidCarga>1</tpUnidCarga>"
             "<idUnidCarga>X1</idUnidCarga><lacUnidCarga><nLacre>S1</nLacre></lacUnidCarga>"
             "<qtdRat>1.50</qtdRat></infUnidCarga></infOutros></infDoc></infCTeNorm>"));
  const auto& outros = cte->infCTeNorm->infDoc.infOutros;
  ASSERT_EQ(outros.Count(), 2);
  EXPECT_EQ(outros[0].tpDoc, "99");
  EXPECT_EQ(outros[0].descOutros, "OUTROS");
  EXPECT_EQ(outros[1].tpDoc, "00");
  ASSERT_EQ(outros[1].InfUnidCarga.Count(), 1);
  EXPECT_EQ(outros[1].InfUnidCarga[0].lacUnidCarga[0].nLacre, "S1");
  // An exact comparison holds because 1.5 is exactly representable.
  EXPECT_EQ(outros[1].InfUnidCarga[0].qtdRat, 1.5);
}

// The complemented key is read from either chCTe or chave into the same Chave field.
TEST(CTeLeitura, ChaveComplementadaEmChCTeOuChave) {
  auto atual = zvtest::LerCTe(CTeCom("", "<infCteComp><chCTe>123</chCTe></infCteComp>"));
  EXPECT_EQ(atual->infCteComp.Chave, "123");
  auto antigo = zvtest::LerCTe(CTeCom("", "<infCteComp><chave>456</chave></infCteComp>"));
  EXPECT_EQ(antigo->infCteComp.Chave, "456");
}

// The second autXML gives a CPF, which lands in the same CNPJCPF field as a CNPJ would.
TEST(CTeLeitura, AnulacaoEAutorizados) {
  auto cte = zvtest::LerCTe(CTeCom(
      "",
      "<infCteAnu><chCte>789</chCte><dEmi>2024-02-03</dEmi></infCteAnu>"
      "<autXML><CNPJ>11222333000181</CNPJ></autXML><autXML><CPF>11144477735</CPF></autXML>"));
  EXPECT_EQ(cte->InfCteAnu.chCte, "789");
  EXPECT_EQ(cte->InfCteAnu.dEmi, CodificarData(2024, 2, 3));
  ASSERT_EQ(cte->autXML.Count(), 2);
  EXPECT_EQ(cte->autXML[1].CNPJCPF, "11144477735");
}

// An older road modal is read in full, including valePed, which the 4.00 round trip above never
// writes.
TEST(CTeLeitura, ModalRodoviarioAntigoCompleto) {
  auto cte = zvtest::LerCTe(
      CTeCom("",
             "<infCTeNorm><infCarga><proPred>X</proPred></infCarga><infModal versaoModal=\"2.00\">"
             "<rodo><RNTRC>12345678</RNTRC><occ><nOcc>3</nOcc><dEmi>2013-01-02</dEmi><emiOcc>"
             "<CNPJ>11222333000181</CNPJ><IE>123</IE><UF>SC</UF></emiOcc></occ>"
             "<valePed><CNPJForn>11222333000181</CNPJForn><nCompra>77</nCompra>"
             "<vValePed>12.50</vValePed></valePed>"
             "<veic><placa>ABC1234</placa><tpProp>P</tpProp><tpVeic>0</tpVeic><UF>SC</UF>"
             "<prop><CNPJ>11444777000161</CNPJ><RNTRC>87654321</RNTRC><UF>PR</UF><tpProp>2</tpProp>"
             "</prop></veic><lacRodo><nLacre>R1</nLacre></lacRodo><lacRodo><nLacre>R2</nLacre>"
             "</lacRodo><moto><xNome>JOAO</xNome><CPF>11144477735</CPF></moto></rodo></infModal>"
             "</infCTeNorm>"));
  const TRodo& rodo = cte->Rodo;
  EXPECT_EQ(rodo.occ->Items(0).nOCC, 3);
  EXPECT_EQ(rodo.occ->Items(0).EmiOCC.UF, "SC");
  EXPECT_EQ(rodo.valePed->vValePed, zvtest::Valor(12.5));
  const TVeiculoCollectionItem& veic = rodo.veic->Items(0);
  // The letter "P" maps to pvProprio, while the owner group's numeric code 2 maps to tpOutros.
  EXPECT_EQ(veic.tpProp, pvProprio);
  EXPECT_EQ(veic.UF, "SC");
  EXPECT_EQ(veic.Prop->CNPJCPF, "11444777000161");
  EXPECT_EQ(veic.Prop->UF, "PR");
  EXPECT_EQ(veic.Prop->tpProp, tpOutros);
  EXPECT_EQ(rodo.lacRodo->Count(), 2);
  EXPECT_EQ(rodo.moto->Items(0).xNome, "JOAO");
}

// Paper and electronic previous documents come in separate idDocAnt groups; electronic keys may be
// given as chCTe or as chave.
TEST(CTeLeitura, DocumentosAnterioresPapelEEletronico) {
  auto cte = zvtest::LerCTe(
      CTeCom("",
             "<infCTeNorm><docAnt><emiDocAnt><CPF>11144477735</CPF><xNome>ANTERIOR</xNome>"
             "<idDocAnt><idDocAntPap><tpDoc>08</tpDoc><serie>1</serie><nDoc>55</nDoc>"
             "<dEmi>2024-01-05</dEmi></idDocAntPap><idDocAntPap><tpDoc>09</tpDoc><serie>2</serie>"
             "<nDoc>56</nDoc><dEmi>2024-01-06</dEmi></idDocAntPap></idDocAnt><idDocAnt>"
             "<idDocAntEle><chCTe>111</chCTe></idDocAntEle><idDocAntEle><chave>222</chave>"
             "</idDocAntEle></idDocAnt></emiDocAnt></docAnt></infCTeNorm>"));
  const TemiDocAntCI& emi = cte->infCTeNorm->docAnt->Items(0).emiDocAnt->Items(0);
  EXPECT_EQ(emi.CNPJCPF, "11144477735");
  ASSERT_EQ(emi.idDocAnt->Count(), 2);
  const TidDocAntCI& papel = emi.idDocAnt->Items(0);
  ASSERT_EQ(papel.idDocAntPap->Count(), 2);
  // Paper tpDoc and nDoc are stored as integers, so "09" becomes 9.
  EXPECT_EQ(papel.idDocAntPap->Items(1).tpDoc, 9);
  EXPECT_EQ(papel.idDocAntPap->Items(1).nDoc, 56);
  // A paper-only idDocAnt leaves the electronic collection null.
  EXPECT_FALSE(papel.idDocAntEle);
  const TidDocAntCI& eletronico = emi.idDocAnt->Items(1);
  EXPECT_EQ(eletronico.idDocAntEle->Items(0).chave, "111");
  EXPECT_EQ(eletronico.idDocAntEle->Items(1).chave, "222");
}

// The documents sit directly inside CTe, not inside a cteProc wrapper.
TEST(CTeLeitura, DocumentosDentroDoCTeSemCteProc) {
  auto cte = zvtest::LerCTe(
      CTeCom("",
             "<infCTeNorm><infCarga><vCarga>1.00</vCarga><proPred>P</proPred><infQ>"
             "<cUnid>02</cUnid><tpMed>PESO</tpMed><qCarga>1.2345</qCarga></infQ></infCarga>"
             "<infDoc><infNFe><chave>K1</chave><infUnidTransp><tpUnidTransp>1</tpUnidTransp>"
             "<idUnidTransp>T1</idUnidTransp><infUnidCarga><tpUnidCarga>2</tpUnidCarga>"
             "<idUnidCarga>C1</idUnidCarga></infUnidCarga><qtdRat>4.00</qtdRat></infUnidTransp>"
             "</infNFe></infDoc></infCTeNorm>"));
  const TinfCTeNorm& norm = *cte->infCTeNorm;
  // The unit code "02" maps to uTON.
  EXPECT_EQ(norm.infCarga.InfQ[0].cUnid, uTON);
  EXPECT_EQ(norm.infCarga.InfQ[0].qCarga, zvtest::Valor(1.2345));
  const TInfUnidTranspCollectionItem& u = norm.infDoc.infNFe[0].InfUnidTransp[0];
  EXPECT_EQ(u.idUnidTransp, "T1");
  EXPECT_EQ(u.qtdRat, 4.0);
  ASSERT_EQ(u.infUnidCarga.Count(), 1);
  EXPECT_EQ(u.infUnidCarga[0].idUnidCarga, "C1");
  // A cargo unit nested in a transport unit is stored only there, not also in the document's own
  // InfUnidCarga list.
  EXPECT_EQ(norm.infDoc.infNFe[0].InfUnidCarga.Count(), 0);
}

}  // namespace
