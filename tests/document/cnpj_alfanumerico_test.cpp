// CNPJs and access keys with letters (Receita Federal, July 2026) beside the numeric ones, run
// through every routine that checks, builds, reads, formats or names with them.
#include <gtest/gtest.h>

#include "document/auxiliar.h"
#include "document/chave_acesso.h"
#include "platform/data_hora.h"
#include "platform/erro.h"
#include "platform/formatacao.h"

using namespace zv;

namespace {

// The worked examples of the tax authority's note: 12ABC34501DE gives the digits 35, and a
// valid CT-e key of an alphanumeric issuer.
constexpr const char* kCnpjExemplo = "12ABC34501DE35";
constexpr const char* kChaveExemplo = "3526050X0J92JY000196570010000006041448679011";
constexpr const char* kChaveNumerica = "35261261741596000175550010000458711304188579";

struct CasoCnpj {
  const char* texto;
  bool valido;
  const char* mascara;  // FormatarCNPJCPF of the text
};

TEST(CnpjAlfanumerico, ConferirDigitosEMascara) {
  const CasoCnpj casos[] = {
      {"11222333000181", true, "11.222.333/0001-81"},
      {"11222333000180", false, "11.222.333/0001-80"},
      {kCnpjExemplo, true, "12.ABC.345/01DE-35"},
      {"12ABC34501DE36", false, "12.ABC.345/01DE-36"},
      {"12ABC34501DE53", false, "12.ABC.345/01DE-53"},
      {"12abc34501de35", true, "12.ABC.345/01DE-35"},
      {"0X0J92JY000196", true, "0X.0J9.2JY/0001-96"},
      {"12ABC34501DE3A", false, "12.ABC.345/01DE-3A"},
      {"12ABC34501D#35", false, "12.ABC.345/01D#-35"},
      {"12ABC34501DE3", false, "12ABC34501DE3"},
      {"", false, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(ConferirCNPJ(c.texto), c.valido);
    EXPECT_EQ(FormatarCNPJCPF(c.texto), c.mascara);
  }
  EXPECT_EQ(DigitosCNPJ("12ABC34501DE"), "35");
  EXPECT_EQ(DigitosCNPJ("112223330001"), "81");
  EXPECT_EQ(DigitosCNPJ("12ABC34501D"), "");
  EXPECT_EQ(DigitosCNPJ("12ABC34501D-"), "");
  // Mask characters and blanks go, letters become upper case; a CPF keeps its digits.
  EXPECT_EQ(NormalizarCNPJ(" 12.abc.345/01de-35 "), kCnpjExemplo);
  EXPECT_EQ(NormalizarCNPJ("111.444.777-35"), "11144477735");
  EXPECT_EQ(FormatarCNPJCPF("11144477735"), "111.444.777-35");
  EXPECT_FALSE(ValidarCPF("1114447773A"));
}

struct CasoChave {
  std::string chave;
  std::string motivo;  // start of ChaveInvalida's text; empty for a valid key
};

std::string Trocar(std::string s, std::size_t posicao, char c) {
  s[posicao - 1] = c;
  return s;
}

TEST(CnpjAlfanumerico, ChecagemUnicaDaChave) {
  const std::string alfa = kChaveExemplo;
  const std::string numerica = kChaveNumerica;
  const CasoChave casos[] = {
      {alfa, ""},
      {numerica, ""},
      {"3526050x0j92jy000196570010000006041448679011", ""},
      {" " + alfa + " ", ""},
      {Trocar(alfa, 44, '2'), "dígito verificador inválido (informado 2, calculado 1)"},
      {Trocar(numerica, 44, '0'), "dígito verificador inválido"},
      {Trocar(alfa, 5, 'A'), "caractere inválido na posição 5 ("},
      {Trocar(alfa, 19, 'A'), "caractere inválido na posição 19 ("},
      {Trocar(alfa, 10, '/'), "caractere inválido na posição 10 ("},
      {alfa.substr(0, 43), "deve ter 44 caracteres e tem 43"},
      {alfa + "1", "deve ter 44 caracteres e tem 45"},
      {"", "não informada"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.chave);
    const std::string motivo = ChaveInvalida(c.chave);
    if (c.motivo.empty()) {
      EXPECT_EQ(motivo, "");
      EXPECT_EQ(ChaveConferida(c.chave), NormalizarChave(c.chave));
      EXPECT_TRUE(ConferirChave("CTe" + NormalizarChave(c.chave)));
      EXPECT_TRUE(ConferirChave("NFe" + NormalizarChave(c.chave)));
    } else {
      EXPECT_EQ(motivo.substr(0, c.motivo.size()), c.motivo);
      EXPECT_THROW(ChaveConferida(c.chave), Erro);
      EXPECT_FALSE(ConferirChave("CTe" + c.chave));
    }
  }
  try {
    ChaveConferida(Trocar(alfa, 44, '2'));
    FAIL();
  } catch (const Erro& e) {
    EXPECT_EQ(std::string(e.what()),
              "Chave de acesso inválida: dígito verificador inválido "
              "(informado 2, calculado 1) [" +
                  Trocar(alfa, 44, '2') + "]");
  }
  // The authority's form is strict: no lower case where a schema would refuse it.
  EXPECT_EQ(CaractereInvalidoNaChave("3526050x0J92JY000196570010000006041448679011"), 8u);
  EXPECT_EQ(CaractereInvalidoNaChave(alfa), 0u);

  int digito = -1;
  EXPECT_TRUE(CalcularDVChave(digito, alfa.substr(0, 43)));
  EXPECT_EQ(digito, 1);
  EXPECT_TRUE(CalcularDVChave(digito, "CTe" + alfa.substr(0, 43)));
  EXPECT_EQ(digito, 1);
  EXPECT_EQ(DVDaChave("CTe" + alfa), 1);
  EXPECT_EQ(CodigoDaChave("CTe" + alfa), 144867901);
  EXPECT_EQ(CodigoDaChave(alfa), 144867901);
}

TEST(CnpjAlfanumerico, ChaveMontadaComEmitenteAlfanumerico) {
  const TDateTime emissao = CodificarData(2026, 5, 4) + CodificarHora(10, 0, 0);
  std::string chave;
  ASSERT_TRUE(MontarChaveAcesso(chave, 35, 1, "0x.0j9.2jy/0001-96", emissao, 604, 1, 57, 44867901));
  EXPECT_EQ(chave, std::string("NFe") + kChaveExemplo);
  // A numeric issuer keeps today's key, digit for digit.
  ASSERT_TRUE(MontarChaveAcesso(chave, 35, 1, "11222333000181", emissao, 604, 1, 57, 44867901));
  EXPECT_EQ(chave.substr(3, 20), "35260511222333000181");
  EXPECT_EQ(ChaveInvalida(chave.substr(3)), "");
  EXPECT_EQ(ChaveInvalida(std::string("CTe") + kChaveExemplo).substr(0, 25),
            "deve ter 44 caracteres e ");
}

TEST(CnpjAlfanumerico, ChaveDoIdSoTiraOPrefixo) {
  // An issuer whose CNPJ holds the letters C, T, E keeps them in the key.
  const std::string chave = "352605" + std::string("1CTE") + "0000000196570010000006041448679011";
  EXPECT_EQ(ChaveDoId("CTe" + chave), chave);
  EXPECT_EQ(ChaveDoId("cte" + chave), chave);
  EXPECT_EQ(ChaveDoId(chave), chave);
}

TEST(CnpjAlfanumerico, MunicipioDaUF) {
  EXPECT_TRUE(MunicipioDaUF("3550308", "SP"));
  EXPECT_FALSE(MunicipioDaUF("3550308", "RJ"));
  EXPECT_FALSE(MunicipioDaUF("355030", "SP"));
  EXPECT_FALSE(MunicipioDaUF("3550308", "XX"));
  EXPECT_TRUE(MunicipioDaUF("9999999", "EX"));
}

}  // namespace
