#include "platform/texto.h"

#include <gtest/gtest.h>

using namespace zv;

TEST(Texto, ContaCaracteresNaoBytes) {
  EXPECT_EQ(Utf8Tamanho("ação"), 4u);
  EXPECT_EQ(Utf8Esquerda("ação!", 3), "açã");
  EXPECT_EQ(Utf8Meio("ação!", 2, 2), "ão");
  EXPECT_EQ(PreencherDireita("ç", 3), "ç  ");
  EXPECT_EQ(PreencherEsquerda("7", 3, '0'), "007");
}

TEST(Texto, Cp1252IdaEVolta) {
  const std::string cp = "a\xE7\xE3o \x80";  // "ação €" in Windows-1252
  EXPECT_EQ(Cp1252ParaUtf8(cp), "ação €");
  EXPECT_EQ(Utf8ParaCp1252("ação €"), cp);
  EXPECT_EQ(Utf8ParaCp1252("日"), "?");
  EXPECT_EQ(TextoExternoParaUtf8("ação"), "ação");
  EXPECT_EQ(TextoExternoParaUtf8(cp), "ação €");
  EXPECT_FALSE(Utf8Valido("\xC3"));
  EXPECT_FALSE(Utf8Valido("\xED\xA0\x80"));  // surrogate
}

TEST(Texto, TrimECaixa) {
  EXPECT_EQ(Trim("  \t/status \r\n"), "/status");
  EXPECT_EQ(Maiusculas("/status é"), "/STATUS é");
  EXPECT_EQ(MaiusculasAcentos("ação"), "AÇÃO");
  EXPECT_EQ(SubstituirTodos("a  b  c", "  ", " "), "a b c");
  EXPECT_EQ(SubstituirPrimeiro("x : y : z", " : ", ": "), "x: y : z");
}

// Names compared without letter case, in the order of their upper-case forms (plain ASCII
// letters only; bytes above 127 compare as they are, unsigned).
TEST(Texto, ComparacaoSemCaixa) {
  const struct {
    const char *a, *b;
  } pares[] = {{"abc", "ABC"}, {"abc", "abd"}, {"ab", "abc"}, {"Z", "a"},    {"_", "a"},
               {"", ""},       {"", "a"},      {"é", "É"},    {"\xff", "a"}, {"a1", "A1"}};
  for (const auto& p : pares) {
    const std::string A = zv::Maiusculas(p.a), B = zv::Maiusculas(p.b);
    EXPECT_EQ(zv::IguaisSemCaixa(p.a, p.b), A == B) << p.a << " " << p.b;
    EXPECT_EQ(zv::MenorSemCaixa(p.a, p.b), A < B) << p.a << " " << p.b;
    EXPECT_EQ(zv::MenorSemCaixa(p.b, p.a), B < A) << p.a << " " << p.b;
  }
}
