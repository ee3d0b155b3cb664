/*
 * Checks the conversions between layout codes and enum members. Reading a code gives the member
 * and a success flag, writing a member gives its code, and some members also have a description or
 * a schema version. ConferirLeituras runs the reading cases for any CodigoParaX function and
 * reports the function name and the code on failure.
 */
#include "document/conversao.h"

#include <gtest/gtest.h>

#include <string>

using namespace zv;

namespace {

struct CasoLeitura {
  std::string codigo;
  int esperado;  // ordinal
  bool ok;
};

template <class F>
void ConferirLeituras(const char* nome, F converter, std::initializer_list<CasoLeitura> casos) {
  for (const auto& c : casos) {
    // The flag starts opposite to the expected value, so each case proves the converter writes it
    // in both directions.
    bool ok = !c.ok;
    const int lido = static_cast<int>(converter(ok, c.codigo));
    EXPECT_EQ(lido, c.esperado) << nome << " \"" << c.codigo << "\"";
    EXPECT_EQ(ok, c.ok) << nome << " \"" << c.codigo << "\"";
  }
}

}  // namespace

TEST(Conversao, CodigoParaEnumUltimoParVenceENaoAchadoDaOPrimeiro) {
  // "90" reads as cst90OutraUF because cst90 and cst90OutraUF both write "90" and the later pair
  // wins. "80" and "81" are not read back, and a failed read returns the first member, cst00.
  ConferirLeituras("CST", CodigoParaTpcnCSTIcms,
                   {{"90", cst90OutraUF, true},
                    {"80", cst00, false},
                    {"81", cst00, false},
                    {"41", cst41, true},
                    {"00", cst00, true},
                    {"", cst00, false}});
  // Codes are matched exactly: "1" is not "01", " 3" is not trimmed and "2 " fails, each returning
  // the first member of its enum.
  ConferirLeituras("modal", CodigoParaTpcteModal,
                   {{"1", mdRodoviario, false},
                    {"01", mdRodoviario, true},
                    {"05", mdDutoviario, true},
                    {"06", mdRodoviario, false}});
  ConferirLeituras("tomador", CodigoParaTpcteTomador,
                   {{" 3", tmRemetente, false},
                    {"3", tmDestinatario, true},
                    {"0", tmRemetente, true},
                    {"4", tmOutros, true},
                    {"", tmRemetente, false}});
  ConferirLeituras("emissao", CodigoParaTpcnTipoEmissao,
                   {{"1", teNormal, true},
                    {"7", teSVC_RS, true},
                    {"8", teSVC_SP, true},
                    {"2", teNormal, false}});
  ConferirLeituras("ambiente", CodigoParaTpcnTipoAmbiente,
                   {{"2", taHomologacao, true}, {"2 ", taProducao, false}});
  ConferirLeituras("pagamento", CodigoParaTpcteFormaPagamento,
                   {{"2", fpOutros, true}, {"9", fpPago, false}});
  ConferirLeituras("tipo", CodigoParaTpcteTipoCTe, {{"3", tcSubstituto, true}});
  ConferirLeituras("servico", CodigoParaTpcteTipoServico, {{"2", tsRedespacho, true}});
  ConferirLeituras("retira", CodigoParaTpcteRetira, {{"1", rtNao, true}});
  ConferirLeituras("processo", CodigoParaTpcnProcessoEmissao,
                   {{"3", peContribuinteAplicativoFisco, true}});
  ConferirLeituras("impressao", CodigoParaTpcnTipoImpressao, {{"2", tiPaisagem, true}});
}

TEST(Conversao, EnumParaCodigo) {
  EXPECT_EQ(EnumParaCodigo(cst90), "90");
  EXPECT_EQ(EnumParaCodigo(cst90OutraUF), "90");
  EXPECT_EQ(EnumParaCodigo(cst80), "80");
  EXPECT_EQ(EnumParaCodigo(cst81), "81");
  // cstIndSN, tmNull and mdMultimudal have no code and write the empty string.
  EXPECT_EQ(EnumParaCodigo(cstIndSN), "");
  EXPECT_EQ(EnumParaCodigo(tmNull), "");
  EXPECT_EQ(EnumParaCodigo(tmOutros), "4");
  EXPECT_EQ(EnumParaCodigo(mdMultimudal), "");
  EXPECT_EQ(EnumParaCodigo(mdAereo), "02");
  EXPECT_EQ(EnumParaCodigo(teContingencia), "5");
  EXPECT_EQ(EnumParaCodigo(teSVC_SP), "8");
  EXPECT_EQ(EnumParaCodigo(peAplicativoContribuinte), "0");
  EXPECT_EQ(EnumParaCodigo(rsTomadorServico), "5");
  EXPECT_EQ(EnumParaCodigo(uLITROS), "04");
  EXPECT_EQ(EnumParaCodigo(uM3), "00");
  EXPECT_EQ(EnumParaCodigo(taHomologacao), "2");
  EXPECT_EQ(EnumParaCodigo(rtSim), "0");
}

TEST(Conversao, IdaEVoltaDeTodosOsMembrosComCodigo) {
  // The loop relies on the members from cst00 to cst90OutraUF being contiguous. cst80 and cst81
  // are skipped because they cannot be read back, and cst90 comes back as cst90OutraUF.
  for (int i = cst00; i <= cst90OutraUF; ++i) {
    if (i == cst80 || i == cst81) continue;
    bool ok = false;
    const auto m = static_cast<TpcnCSTIcms>(i);
    const auto lido = CodigoParaTpcnCSTIcms(ok, EnumParaCodigo(m));
    EXPECT_TRUE(ok);
    EXPECT_EQ(lido, i == cst90 ? cst90OutraUF : m);
  }
  for (int i = tmRemetente; i <= tmOutros; ++i) {
    bool ok = false;
    const auto m = static_cast<TpcteTomador>(i);
    EXPECT_EQ(CodigoParaTpcteTomador(ok, EnumParaCodigo(m)), m);
  }
}

TEST(Conversao, Descricoes) {
  EXPECT_EQ(EnumParaDescricao(tcAnulacao), "CT-e de Anulação");
  EXPECT_EQ(EnumParaDescricao(tcComplemento), "Complementar de Valores");
  EXPECT_EQ(EnumParaDescricao(mdRodoviario), "Rodoviário");
  EXPECT_EQ(EnumParaDescricao(mdMultimudal), "Multimodal");
  EXPECT_EQ(EnumParaDescricao(tsSubcontratacao), "Subcontratação");
  EXPECT_EQ(EnumParaDescricao(tsIntermediario), "Intermediário");
  EXPECT_EQ(EnumParaDescricao(tmDestinatario), "Destinatário");
  EXPECT_EQ(EnumParaDescricao(tmOutros), "Outro");
  EXPECT_EQ(EnumParaDescricao(tmNull), "");
  // An ordinal outside the enum gives an empty description.
  EXPECT_EQ(EnumParaDescricao(static_cast<TpcteModal>(9)), "");
}

TEST(Conversao, VersaoDoSchema) {
  EXPECT_EQ(VersaoDoSchema(TsPL400), "4.00");
  EXPECT_EQ(VersaoDoSchema(TsPL300), "3.00");
  EXPECT_EQ(VersaoDoSchema(TsPL200), "2.00");
  // TsPL005c writes "0.00".
  EXPECT_EQ(VersaoDoSchema(TsPL005c), "0.00");
}

// The reader takes a cargo unit as the integer value of its code.
TEST(Conversao, CodigoDaUnidadeEhOOrdinal) {
  // The loop relies on the units from uM3 to uLITROS being contiguous. uM3 writes "00", which stoi
  // turns into 0, its ordinal.
  for (int i = uM3; i <= uLITROS; ++i)
    EXPECT_EQ(std::stoi(EnumParaCodigo(static_cast<UnidMed>(i))), i);
}
