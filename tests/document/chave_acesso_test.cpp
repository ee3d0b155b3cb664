/*
 * Tests how 44-digit access keys are built, checked and read back. The keys of real CT-e files are
 * rebuilt from their own fields. Other cases cover how wide or odd issuer, number and code fields
 * are cut or padded and how the numeric code is chosen. MontarChaveAcesso writes the key with an
 * "NFe" prefix into its output string and reports success. ConferirChave accepts a "CTe" or "NFe"
 * prefix and, besides the check digit, rejects an impossible month or state. DVDaChave and
 * CodigoDaChave read fields back out of a prefixed key.
 */
#include "document/chave_acesso.h"

#include <gtest/gtest.h>

#include <set>

#include "document/leitor.h"
#include "platform/data_hora.h"
#include "support/test_support.h"

using namespace zv;

namespace {

// The key of a real CT-e rebuilt from the fields of the document itself.
class ChaveDeDocumentoReal : public testing::TestWithParam<const char*> {};

TEST_P(ChaveDeDocumentoReal, RemontadaDigitoADigito) {
  TLeitor leitor;
  leitor.AbrirArquivo(zvtest::PastaShared() + "/fixtures/real-world/" + GetParam());
  // Each ExtrairGrupo moves the reader to a new group. So the Id attribute is read right after
  // infCte is extracted, and the ide fields after the last extraction.
  leitor.ExtrairGrupo(1, "infCte");
  const std::string id = leitor.LerAtributo("Id=");
  ASSERT_EQ(id.substr(0, 3), "CTe");
  leitor.ExtrairGrupo(1, "emit");
  const std::string cnpj = leitor.LerCampo(tcTexto, "CNPJ").Texto();
  leitor.ExtrairGrupo(1, "ide");
  const int cUF = leitor.LerCampo(tcInteiro, "cUF").Inteiro();
  const TDateTime dhEmi = leitor.LerCampo(tcDataHora, "dhEmi").DataHora();
  const int modelo = leitor.LerCampo(tcInteiro, "mod").Inteiro();
  const int serie = leitor.LerCampo(tcInteiro, "serie").Inteiro();
  const int nCT = leitor.LerCampo(tcInteiro, "nCT").Inteiro();
  const int tpEmis = leitor.LerCampo(tcInteiro, "tpEmis").Inteiro();
  const int cCT = leitor.LerCampo(tcInteiro, "cCT").Inteiro();
  const int cDV = leitor.LerCampo(tcInteiro, "cDV").Inteiro();

  std::string chave;
  ASSERT_TRUE(MontarChaveAcesso(chave, cUF, tpEmis, cnpj, dhEmi, nCT, serie, modelo, cCT));
  // The builder prefixes "NFe" even for a CT-e model, so the comparison swaps the prefix of the
  // file's Id.
  EXPECT_EQ(chave, "NFe" + id.substr(3));
  const std::string idCTe = "CTe" + chave.substr(3);
  EXPECT_TRUE(ConferirChave(idCTe));
  EXPECT_TRUE(ConferirChave(chave));
  EXPECT_EQ(DVDaChave(idCTe), cDV);
  // CodigoDaChave returns nine digits: tpEmis followed by the eight-digit cCT. For the key
  // "...1003836656" it gives 100383665, that is tpEmis 1 and cCT 00383665.
  EXPECT_EQ(CodigoDaChave(idCTe) % 100000000, cCT);
  EXPECT_EQ(CodigoDaChave(idCTe) / 100000000, tpEmis);
}

INSTANTIATE_TEST_SUITE_P(ChaveAcesso, ChaveDeDocumentoReal,
                         testing::Values("01_cteProc_v300_prod_SP_icms00_toma3-rem_1nfe.xml",
                                         "06_cteProc_v300_prod_RN_icms20_protCStat101.xml",
                                         "08_cteProc_v300_hom_PR_icmssn_export_31nfe.xml",
                                         "24_cteProc_v200_hom_SC_infNF_paper.xml"));

const TDateTime kEmissao = CodificarData(2023, 9, 4) + CodificarHora(15, 5, 53);

TEST(ChaveAcesso, CamposLargosECPF) {
  std::string chave;
  ASSERT_TRUE(
      MontarChaveAcesso(chave, 35, 1, "23.926.683/0002-99", kEmissao, 1234567890, 1, 57, 383665));
  // Number 1234567890 keeps its last nine digits.
  EXPECT_EQ(chave.substr(0, 46), "NFe3523092392668300029957001234567890100383665");
  EXPECT_EQ(chave.size(), 47u);

  // A CPF issuer is padded with three zeros on the right; such a key fails the check.
  ASSERT_TRUE(MontarChaveAcesso(chave, 35, 1, "111.444.777-35", kEmissao, 1, 1, 57, 12345678));
  // Index 9 is where the issuer field starts: 3 prefix characters, 2 of state and 4 of year-month.
  EXPECT_EQ(chave.substr(9, 14), "11144477735000");
  EXPECT_FALSE(ConferirChave(chave));
}

TEST(ChaveAcesso, CodigoNumerico) {
  std::string chave;
  // -1 derives the code from the document number; the key keeps its last eight digits.
  ASSERT_TRUE(MontarChaveAcesso(chave, 35, 1, "23926683000299", kEmissao, 1, 1, 57, -1));
  // Index 38 of the prefixed key is the start of the eight-digit code field. In the bare key that
  // is index 35.
  EXPECT_EQ(chave.substr(38, 8), "72042771");
  ASSERT_TRUE(MontarChaveAcesso(chave, 35, 1, "23926683000299", kEmissao, 225406, 1, 57, -1));
  EXPECT_EQ(chave.substr(38, 8), "67310786");

  // 0 draws a random, non-zero code.
  std::set<std::string> codigos;
  // Twenty draws that are all valid and not all equal show that the code is drawn anew on each
  // call.
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(MontarChaveAcesso(chave, 35, 1, "23926683000299", kEmissao, 1, 1, 57, 0));
    EXPECT_TRUE(ConferirChave(chave));
    EXPECT_NE(chave.substr(38, 8), "00000000");
    codigos.insert(chave.substr(38, 8));
  }
  EXPECT_GT(codigos.size(), 1u);
}

TEST(ChaveAcesso, FalhaEsvaziaAChave) {
  std::string chave = "anterior";
  // On failure the output string is emptied rather than left with its earlier value.
  EXPECT_FALSE(MontarChaveAcesso(chave, -5, 1, "23926683000299", kEmissao, 1, 1, 57, 1));
  EXPECT_EQ(chave, "");
  chave = "anterior";
  EXPECT_FALSE(MontarChaveAcesso(chave, 35, 1, "23926683000299", kEmissao, 1, 1, 57, -7));
  EXPECT_EQ(chave, "");
}

TEST(ChaveAcesso, DigitoVerificador) {
  struct Caso {
    std::string digitos;
    bool ok;
    int dv;
  };
  // The cases show the rule. When the weighted sum has remainder 0 or 1 the digit is 0; otherwise
  // it is 11 minus the remainder, so remainder 2 gives 9 and remainder 4 gives 7. The first digit
  // has weight 4 and the last weight 2.
  const Caso casos[] = {
      {std::string(43, '0'), true, 0},           // remainder 0
      {"3" + std::string(42, '0'), true, 0},     // 3 x 4 = 12: remainder 1
      {std::string(42, '0') + "1", true, 9},     // 1 x 2: remainder 2
      {"1" + std::string(42, '0'), true, 7},     // 1 x 4: remainder 4
      {"NFe-" + std::string(43, '0'), true, 0},  // non-digits are ignored
      {std::string(42, '0'), false, 0},          // too short: no digit
      {"1" + std::string(43, '0'), false, 7},    // too long: first 43 digits
  };
  for (const Caso& c : casos) {
    // dv starts at -1, so the expected 0 of the too-short case shows that the output is written
    // even when the call fails.
    int dv = -1;
    EXPECT_EQ(CalcularDVChave(dv, c.digitos), c.ok) << c.digitos;
    EXPECT_EQ(dv, c.dv) << c.digitos;
  }
}

TEST(ChaveAcesso, ConferirChave) {
  const std::string boa = "35230923926683000299570010002254061003836656";
  EXPECT_TRUE(ConferirChave("CTe" + boa));
  EXPECT_TRUE(ConferirChave("NFe" + boa));
  EXPECT_FALSE(ConferirChave("MDF" + boa));
  // Replacing the last digit, the check digit, with a wrong one makes the key fail.
  EXPECT_FALSE(ConferirChave("CTe" + boa.substr(0, 43) + "7"));
  EXPECT_FALSE(ConferirChave("CTe" + boa.substr(0, 43)));
  EXPECT_FALSE(ConferirChave(""));
  // Month 13, with a check digit that matches.
  std::string mes13 = boa.substr(0, 43);
  // In the bare key, positions 0-1 hold the state, 2-3 the year and 4-5 the month.
  mes13.replace(4, 2, "13");
  int dv = 0;
  ASSERT_TRUE(CalcularDVChave(dv, mes13));
  EXPECT_FALSE(ConferirChave("CTe" + mes13 + std::to_string(dv)));
  // State 99 likewise.
  std::string uf99 = boa.substr(0, 43);
  uf99.replace(0, 2, "99");
  ASSERT_TRUE(CalcularDVChave(dv, uf99));
  EXPECT_FALSE(ConferirChave("CTe" + uf99 + std::to_string(dv)));
}

TEST(ChaveAcesso, RotinasAuxiliares) {
  EXPECT_EQ(SomenteDigitos("a1-2.3/4 "), "1234");
  EXPECT_EQ(CompletarZeros(5, 3), "005");
  // CompletarZeros keeps only the last n digits when the number is wider, so 1234567890 at width 9
  // gives "234567890".
  EXPECT_EQ(CompletarZeros(1234567890, 9), "234567890");
  EXPECT_EQ(CompletarZeros(0, 2), "00");
  EXPECT_TRUE(ConferirCNPJ("11222333000181"));
  EXPECT_TRUE(ConferirCNPJ("23926683000299"));
  EXPECT_FALSE(ConferirCNPJ("11222333000182"));
  EXPECT_FALSE(ConferirCNPJ("11.222.333/0001-81"));
  EXPECT_FALSE(ConferirCNPJ(""));
  EXPECT_EQ(DVDaChave("CTe35230923926683000299570010002254061003836656"), 6);
  // Input too short to hold the field gives 0 instead of failing.
  EXPECT_EQ(DVDaChave(""), 0);
  EXPECT_EQ(CodigoDaChave("CTe35230923926683000299570010002254061003836656"), 100383665);
  EXPECT_EQ(CodigoDaChave("CTe123"), 0);
  EXPECT_EQ(CodigoEmissaoDaChave(teNormal), 1);
  EXPECT_EQ(CodigoEmissaoDaChave(teEPECSVC), 4);
  EXPECT_EQ(CodigoEmissaoDaChave(teContingencia), 5);
  EXPECT_EQ(CodigoEmissaoDaChave(teSVC_RS), 7);
  EXPECT_EQ(CodigoEmissaoDaChave(teSVC_SP), 8);
}

}  // namespace
