#include "platform/formatacao.h"

#include <gtest/gtest.h>

#include "platform/erro.h"
#include "platform/formato_regional.h"

using namespace zv;

TEST(Mascaras, CNPJCPFFoneCEP) {
  struct Caso {
    std::string obtido, esperado;
  } casos[] = {
      {FormatarCNPJCPF("12345678000195"), "12.345.678/0001-95"},
      {FormatarCNPJCPF("12345678909"), "123.456.789-09"},
      {FormatarCNPJCPF("1234567800019"), "1234567800019"},
      {FormatarFone("98765432"), "9876-5432"},
      {FormatarFone("1198765432"), "(11)9876-5432"},
      {FormatarFone("551198765432"), "55(11)9876-5432"},
      {FormatarFone("11987654321"), "(11)9.8765-4321"},
      {FormatarFone("123"), "123"},
      {FormatarCEP(1234567), "01234-567"},
      {FormatarCEP(88000000), "88000-000"},
      {FormatarCEP(123456789), "123456789"},
  };
  for (const auto& c : casos) EXPECT_EQ(c.obtido, c.esperado);
}

TEST(Conversoes, ValorAceitaPontoOuVirgula) {
  EXPECT_DOUBLE_EQ(TextoParaValor("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(TextoParaValor("1,5"), 1.5);
  EXPECT_DOUBLE_EQ(TextoParaValor("1500"), 1500);
  EXPECT_THROW(TextoParaValor("1.234,56"), ErroConversao);
  EXPECT_THROW(TextoParaValor("abc"), ErroConversao);
  EXPECT_THROW(TextoParaValor(""), ErroConversao);
}

TEST(Conversoes, DatasPorPosicao) {
  EXPECT_DOUBLE_EQ(TextoParaData("2024-02-29"), CodificarData(2024, 2, 29));
  EXPECT_THROW(TextoParaData("2024-13-01"), ErroConversao);
  EXPECT_THROW(TextoParaData("2024-02-30"), ErroConversao);
  EXPECT_THROW(TextoParaData("20x4-01-01"), ErroConversao);
  EXPECT_THROW(TextoParaData(""), ErroConversao);
  EXPECT_DOUBLE_EQ(TextoParaDataHora("2024-01-02T10:20:30"),
                   CodificarData(2024, 1, 2) + CodificarHora(10, 20, 30));
  EXPECT_DOUBLE_EQ(TextoParaDataHora("2024-01-02T10"),
                   CodificarData(2024, 1, 2) + CodificarHora(10, 0, 0));
  EXPECT_THROW(TextoParaDataHora("2024-01-02"), ErroConversao);
}

TEST(Texto, DividirEBarraFinal) {
  EXPECT_EQ(DividirTexto("a||b|", '|'), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(DividirTexto("", '|'), (std::vector<std::string>{""}));
  EXPECT_EQ(IncluirBarraFinal(""), "");
  EXPECT_EQ(IncluirBarraFinal("/tmp"), "/tmp/");
  EXPECT_EQ(IncluirBarraFinal("/tmp/"), "/tmp/");
}

TEST(Numeros, FormatoBrasileiro) {
  EXPECT_EQ(FormatarNumero("#,##0.00", 1234567.891), "1.234.567,89");
  EXPECT_EQ(FormatarNumero("0.000", 1.7), "1,700");
  EXPECT_EQ(FormatarNumero("0.00", -0.001), "0,00");
  EXPECT_EQ(FormatarNumero("0.####", 2.5), "2,5");
  EXPECT_EQ(FormatarNumero("#,##0.00", 10.125), "10,13");
  EXPECT_EQ(NumeroParaTexto(0.1), "0,1");
  EXPECT_DOUBLE_EQ(TextoParaNumero("3,25"), 3.25);
  EXPECT_THROW(TextoParaNumero("3.25"), ErroConversao);
}
