// Values of the identification connection: keys, codes and descriptions, environment banner,
// cancellation, observations, payer and modal, the QR code image.
#include <gtest/gtest.h>

#include "platform/data_hora.h"
#include "printing/bitmap.h"
#include "printing/cte_impressao.h"
#include "printing/cte_report.h"
#include "printing/leitura_pdf.h"
#include "support/test_support.h"

namespace {

class Identificacao : public ::testing::Test {
 protected:
  void SetUp() override {
    cte_ = zvtest::CriarCTeImpressao();
    modulo_.Documento = cte_.get();
  }
  zvtest::LeituraConexao Ide() { return zvtest::Ler(modulo_, "rvccCTe_ide"); }

  std::unique_ptr<zv::TCTe> cte_;
  zv::TdmCTeReport modulo_;
};

// Checks every text column of the single identification row for the CT-e built by
// CriarCTeImpressao; only dhEmi is checked separately, as a date-time value.
TEST_F(Identificacao, TodasAsColunasDeUmCTeRodoviario) {
  // The ID holds a three-character prefix before the key, so the expected key is whatever follows
  // it.
  const std::string chave = cte_->infCTe.ID.substr(3);
  // cDV is set here so the expected "7" does not depend on the value CriarCTeImpressao gives it.
  cte_->Ide.cDV = 7;
  const auto ide = Ide();
  ASSERT_EQ(ide.linhas, 1);
  std::string grupos;
  // Splits the key into eleven groups of four characters, each followed by a space: characters 0–3
  // and a space, then 4–7 and a space, and so on, for 11 × 5 = 55 characters, which the last check
  // confirms.
  for (int i = 0; i < 44; i += 4) grupos += chave.substr(i, 4) + " ";
  const std::map<std::string, std::string> esperado{
      {"chave", chave},
      {"chave_desc", grupos},
      {"cUF", "42"},
      {"cCT", "12345678"},
      {"CFOP", "6353"},
      {"natOp", "PRESTACAO DE SERVICO DE TRANSPORTE"},
      {"forPag", "0"},
      {"forPag_desc", "PAGO"},
      {"mod", "57"},
      {"serie", "1"},
      {"nCT", "1234"},
      {"tpImp", "1"},
      {"tpEmis", "1"},
      {"cDV", "7"},
      {"tpAmb", "2"},
      {"tpAmb_desc", "CT-e emitido em ambiente de homologação!"},
      {"tpCTe", "0"},
      {"tpCTe_desc", "CT-e Normal"},
      {"procEmi", "0"},
      {"verProc", "ZevuVAr 4.0.2"},
      {"refCTE", ""},
      {"cMunEnv", "4205407"},
      {"xMunEnv", "FLORIANOPOLIS"},
      {"UFEnv", "SC"},
      {"modal", "01"},
      {"modal_desc", "Rodoviário"},
      {"tpServ", "0"},
      {"tpServ_desc", "Normal"},
      {"cMunIni", "4205407"},
      {"xMunIni", "FLORIANOPOLIS"},
      {"UFIni", "SC"},
      {"cMunFim", "3550308"},
      {"xMunFim", "SAO PAULO"},
      {"UFFim", "SP"},
      {"retira", "1"},
      {"toma", "4"},
      {"toma_desc", "Outro"},
      {"nProtCTe", "142240000012345"},
      {"indGlobalizado", "Não"},
      {"infGlobalizado", ""},
      {"xObs",
       "Mercadoria fragil & sensivel <manusear com cuidado>\r\n"
       "Informações Adicionais de Interesse do Fisco: ICMS DESTACADO CONFORME LEGISLACAO"},
      {"sistema", "ZevuVAr 4.0.2"},
      {"LabelProtCanc", ""},
      {"ProtCanc", ""}};
  // Streaming the column name makes a failure name the column that differs, since the map is
  // walked in key order and not in the order above.
  for (const auto& [coluna, valor] : esperado) EXPECT_EQ(ide.Texto(0, coluna), valor) << coluna;
  // dhEmi is compared as a date-time value built from a date plus a time of day, not as text.
  EXPECT_EQ(ide(0, "dhEmi"),
            zv::TValor::DataHora(zv::CodificarData(2024, 5, 10) + zv::CodificarHora(14, 30, 15)));
  EXPECT_EQ(grupos.size(), 55u) << "eleven groups, each followed by a space";
}

// Only an exact, case-sensitive "CTe" at the start is stripped, and only once; a later "CTe"
// inside the ID stays, and a lower-case "cte" prefix is kept whole.
TEST_F(Identificacao, ChaveTiraSoOPrimeiroCTeExato) {
  const std::string digitos = cte_->infCTe.ID.substr(3);
  // The first 40 digits followed by "CTe1" put a second "CTe" inside the ID, after the real
  // prefix.
  cte_->infCTe.ID = "CTe" + digitos.substr(0, 40) + "CTe1";
  EXPECT_EQ(Ide().Texto(0, "chave"), digitos.substr(0, 40) + "CTe1");
  cte_->infCTe.ID = "cte" + digitos;
  EXPECT_EQ(Ide().Texto(0, "chave"), "cte" + digitos) << "case-sensitive";
}

// One row of the environment and cancellation table; nome becomes the test's name through the
// lambda passed to INSTANTIATE_TEST_SUITE_P.
struct CasoAmbiente {
  const char* nome;
  zv::TpcnTipoAmbiente ambiente;
  const char* protocoloCancelamento;
  bool cartaCorrecao;
  const char* banner;
  const char* rotulo;
};

// Parameterized fixtures inherit Identificacao's SetUp, so every case starts from the same CT-e
// and module.
class AmbienteECancelamento : public Identificacao,
                              public ::testing::WithParamInterface<CasoAmbiente> {};

TEST_P(AmbienteECancelamento, BannerRotuloEProtocolo) {
  const auto& c = GetParam();
  cte_->Ide.tpAmb = c.ambiente;
  // The cancellation protocol and the correction letter are set on the module, not on the CT-e; an
  // empty protocol means not cancelled.
  modulo_.ProtocoloCancelamento = c.protocoloCancelamento;
  if (c.cartaCorrecao) modulo_.DocumentoDACCe = cte_.get();
  const auto ide = Ide();
  EXPECT_EQ(ide.Texto(0, "tpAmb_desc"), c.banner);
  EXPECT_EQ(ide.Texto(0, "LabelProtCanc"), c.rotulo);
  // ProtCanc echoes the protocol as given, even when empty, while the label appears only when
  // there is a protocol.
  EXPECT_EQ(ide.Texto(0, "ProtCanc"), c.protocoloCancelamento);
}

// Production without cancellation has no banner; when both the homologation and the cancellation
// banners apply, they are joined with a space; a correction letter in homologation replaces the
// CT-e wording.
INSTANTIATE_TEST_SUITE_P(
    Casos, AmbienteECancelamento,
    ::testing::Values(CasoAmbiente{"ProducaoNormal", zv::taProducao, "", false, "", ""},
                      CasoAmbiente{"ProducaoCancelado", zv::taProducao, "135240000099999", false,
                                   "CT-e CANCELADO!", "Protocolo de Cancelamento do CT-e"},
                      CasoAmbiente{"Homologacao", zv::taHomologacao, "", false,
                                   "CT-e emitido em ambiente de homologação!", ""},
                      CasoAmbiente{"HomologacaoCancelado", zv::taHomologacao, "135240000099999",
                                   false,
                                   "CT-e emitido em ambiente de homologação! CT-e CANCELADO!",
                                   "Protocolo de Cancelamento do CT-e"},
                      CasoAmbiente{"CartaDeCorrecaoEmHomologacao", zv::taHomologacao, "", true,
                                   "Carta de Correção emitida em ambiente de homologação!", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// fisco and fiscoComplemento are two sources of the fiscal note, and tipo decides which one is
// used.
struct CasoObservacao {
  const char* nome;
  bool temCompl;
  const char* xObs;
  zv::TpcteTipoCTe tipo;
  const char* fisco;             // Imp.InfAdFisco
  const char* fiscoComplemento;  // infCteComp.impComp.InfAdFisco
  const char* esperado;
};

class Observacoes : public Identificacao, public ::testing::WithParamInterface<CasoObservacao> {};

TEST_P(Observacoes, TextoMontado) {
  const auto& c = GetParam();
  // temCompl decides whether Compl exists at all; without it, xObs can only come from the fiscal
  // note.
  if (c.temCompl) {
    zv::Criar(cte_->Compl).xObs = c.xObs;
  } else {
    cte_->Compl.reset();
  }
  cte_->Ide.tpCTe = c.tipo;
  cte_->Imp.InfAdFisco = c.fisco;
  cte_->infCteComp.impComp.InfAdFisco = c.fiscoComplemento;
  EXPECT_EQ(Ide().Texto(0, "xObs"), c.esperado);
}

// A backslash followed by e or E becomes CRLF, in the observation and in the fiscal text alike.
// The fiscal text is trimmed and follows its label, with no leading break when there is no
// observation. A blank fiscal text adds nothing, and the complement's note is ignored for a normal
// CT-e. A complement CT-e uses infCteComp's note and ignores Imp's.
INSTANTIATE_TEST_SUITE_P(
    Casos, Observacoes,
    ::testing::Values(
        CasoObservacao{"BarraEQuebraEmDuasLinhas", true, "PRIMEIRA\\eSEGUNDA\\ETERCEIRA",
                       zv::tcNormal, "", "", "PRIMEIRA\r\nSEGUNDA\r\nTERCEIRA"},
        CasoObservacao{"SoFiscoSemQuebraInicial", true, "", zv::tcNormal, "  DIFERIDO  ", "",
                       "Informações Adicionais de Interesse do Fisco: DIFERIDO"},
        CasoObservacao{"SemComplSemFisco", false, "", zv::tcNormal, "   ", "IGNORADO", ""},
        CasoObservacao{"ComplementoUsaOImpostoDoComplemento", true, "OBS", zv::tcComplemento,
                       "IGNORADO", "DO COMPLEMENTO",
                       "OBS\r\nInformações Adicionais de Interesse do Fisco: DO COMPLEMENTO"},
        CasoObservacao{"QuebraTambemNoTextoDoFisco", false, "", zv::tcNormal, "A\\eB", "",
                       "Informações Adicionais de Interesse do Fisco: A\r\nB"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The delivery proof becomes its own line after the observations; the ISO date-time is printed as
// dd/mm/yyyy hh:mm:ss with the clock time as written, here 10:15:00.
TEST_F(Identificacao, ComprovanteDeEntregaAposAsObservacoes) {
  zv::Criar(cte_->Compl).xObs = "OBS";
  // The fiscal note is emptied so that xObs holds only the observation and the proof.
  cte_->Imp.InfAdFisco = "";
  modulo_.ProtocoloEntrega = "135260000000321";
  modulo_.DataHoraEntrega = "2026-12-13T10:15:00-03:00";
  EXPECT_EQ(Ide().Texto(0, "xObs"),
            "OBS\r\nComprovante de Entrega do CT-e: protocolo 135260000000321, entrega em "
            "13/12/2026 10:15:00");
  // Without observations the proof is the first line; a date it cannot show is left out.
  cte_->Compl.reset();
  // An empty delivery date drops the "entrega em" part but still prints the protocol.
  modulo_.DataHoraEntrega = "";
  EXPECT_EQ(Ide().Texto(0, "xObs"), "Comprovante de Entrega do CT-e: protocolo 135260000000321");
}

// preparar changes the CT-e before the read; esperado lists only the columns that this case
// checks.
struct CasoCodigos {
  const char* nome;
  void (*preparar)(zv::TCTe&);
  std::map<std::string, std::string> esperado;
};

class CodigosEDescricoes : public Identificacao,
                           public ::testing::WithParamInterface<CasoCodigos> {};

TEST_P(CodigosEDescricoes, Valores) {
  GetParam().preparar(*cte_);
  const auto ide = Ide();
  for (const auto& [coluna, valor] : GetParam().esperado)
    EXPECT_EQ(ide.Texto(0, coluna), valor) << coluna;
}

// For the payer, Toma4 gives "4"/"Outro" when Toma03 is null, and a role set in Toma03 wins even
// while Toma4 is set. When neither is set, both columns are empty. Multimodal has a description
// but an empty code.
INSTANTIATE_TEST_SUITE_P(
    Casos, CodigosEDescricoes,
    ::testing::Values(CasoCodigos{"TomadorSoPeloToma4",
                                  [](zv::TCTe& c) { c.Ide.Toma03.Toma = zv::tmNull; },
                                  {{"toma", "4"}, {"toma_desc", "Outro"}}},
                      CasoCodigos{"TomadorPeloPapelPrevalece",
                                  [](zv::TCTe& c) { c.Ide.Toma03.Toma = zv::tmRemetente; },
                                  {{"toma", "0"}, {"toma_desc", "Remetente"}}},
                      CasoCodigos{"TomadorDestinatario",
                                  [](zv::TCTe& c) {
                                    c.Ide.Toma03.Toma = zv::tmDestinatario;
                                    c.Ide.Toma4.toma = zv::tmNull;
                                  },
                                  {{"toma", "3"}, {"toma_desc", "Destinatário"}}},
                      CasoCodigos{"SemTomador",
                                  [](zv::TCTe& c) { c.Ide.Toma4.toma = zv::tmNull; },
                                  {{"toma", ""}, {"toma_desc", ""}}},
                      CasoCodigos{"Multimodal",
                                  [](zv::TCTe& c) { c.Ide.modal = zv::mdMultimudal; },
                                  {{"modal", ""}, {"modal_desc", "Multimodal"}}},
                      CasoCodigos{"Aereo",
                                  [](zv::TCTe& c) { c.Ide.modal = zv::mdAereo; },
                                  {{"modal", "02"}, {"modal_desc", "Aéreo"}}},
                      CasoCodigos{"SubcontratacaoAnulacao",
                                  [](zv::TCTe& c) {
                                    c.Ide.tpServ = zv::tsSubcontratacao;
                                    c.Ide.tpCTe = zv::tcAnulacao;
                                  },
                                  {{"tpServ", "1"},
                                   {"tpServ_desc", "Subcontratação"},
                                   {"tpCTe", "2"},
                                   {"tpCTe_desc", "CT-e de Anulação"}}},
                      CasoCodigos{"FormaDePagamentoAPagar",
                                  [](zv::TCTe& c) { c.Ide.forPag = zv::fpAPagar; },
                                  {{"forPag", "1"}, {"forPag_desc", "A PAGAR"}}},
                      CasoCodigos{"FormaDePagamentoOutros",
                                  [](zv::TCTe& c) { c.Ide.forPag = zv::fpOutros; },
                                  {{"forPag", "2"}, {"forPag_desc", "OUTROS"}}},
                      CasoCodigos{"ContingenciaPaisagemGlobalizado",
                                  [](zv::TCTe& c) {
                                    c.Ide.tpEmis = zv::teSVC_SP;
                                    c.Ide.tpImp = zv::tiPaisagem;
                                    c.Ide.indGlobalizado = true;
                                    c.Ide.retira = zv::rtSim;
                                    c.Ide.procEmi = zv::peContribuinteAplicativoFisco;
                                  },
                                  {{"tpEmis", "8"},
                                   {"tpImp", "2"},
                                   {"indGlobalizado", "Sim"},
                                   {"retira", "0"},
                                   {"procEmi", "3"}}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The QR image must be a BMP blob whose side is square and exceeds 25 by a multiple of four; for
// example, a side of 33 gives 33 − 25 = 8, which passes.
TEST_F(Identificacao, ImagemDoQRCodeDoTextoDoCTe) {
  const auto ide = Ide();
  const zv::TValor& imagem = ide(0, "QRCodeImg");
  ASSERT_TRUE(imagem.EhBlob());
  const zv::TBitmap b = zv::BMPParaBitmap(imagem.ComoBlob());
  EXPECT_EQ(b.Largura(), b.Altura());
  EXPECT_EQ((b.Largura() - 8 - 17) % 4, 0);
  // Decoding needs the external zbarimg tool; the size checks above still run when it is missing.
  if (!zvtest::TemLeitorDeCodigos()) GTEST_SKIP() << "zbarimg not installed";
  // Enlarges the image sixfold by nearest-neighbour sampling: output pixel (13,7) reads source
  // pixel (2,1), and only source pixels equal to 0 are painted black.
  zv::TBitmap grande(b.Largura() * 6, b.Altura() * 6);
  for (int y = 0; y < grande.Altura(); ++y)
    for (int x = 0; x < grande.Largura(); ++x)
      if (b.Pixel(x / 6, y / 6) == 0) grande.DefinirPixel(x, y, 0, 0, 0);
  zvtest::PastaTemporaria pasta;
  zvtest::GravarTexto(pasta.Arquivo("qr.bmp"), zv::BitmapParaBMP(grande));
  // Exactly one code must be found, and it must be the QR code carrying the CT-e's qrCodCTe()
  // text.
  EXPECT_EQ(zvtest::CodigosDaImagem(pasta.Arquivo("qr.bmp")),
            std::vector<std::string>{"QR-Code:" + cte_->qrCodCTe()});
}

}  // namespace
