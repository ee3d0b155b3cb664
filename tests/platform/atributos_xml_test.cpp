// The bound on one start tag's attributes, found on the text before any parser sees it.
#include "platform/atributos_xml.h"

#include <gtest/gtest.h>

using namespace zv;

namespace {

// Builds n attributes named a0, a1, … each with a leading space, so the result can follow an
// element name directly: Atributos(2) gives a0="1" a1="1".
std::string Atributos(int n, const std::string& valor = "1") {
  std::string s;
  for (int i = 0; i < n; ++i) s += " a" + std::to_string(i) + "=\"" + valor + "\"";
  return s;
}

}  // namespace

TEST(AtributosXml, SoElementosComMaisDe64AtributosSaoRecusados) {
  // A namespace declaration counts as an attribute, so with 64 more the element has 65.
  const std::string ns = " xmlns=\"http://www.portalfiscal.inf.br/cte\"";
  const struct Caso {
    std::string nome, texto, recusa;
  } casos[] = {
      {"64 attributes", "<CTe" + Atributos(64) + "/>", ""},
      {"65 attributes", "<?xml version=\"1.0\"?>\n<CTe>\n  <ide" + Atributos(65) + ">1</ide></CTe>",
       "o elemento <ide> da linha 3 tem 65 atributos (o máximo aceito é 64 por elemento)"},
      {"namespace declarations count", "<cte:CTe" + ns + Atributos(64) + ">",
       "o elemento <cte:CTe> da linha 1 tem 65 atributos (o máximo aceito é 64 por elemento)"},
      {"'=' and '>' inside values",
       "<a b=\"x=y>z\" c='=\"='/>" + std::string("<b") + Atributos(64, "a=b") + "/>", ""},
      {"comment, CDATA, PI and declaration",
       "<!DOCTYPE x><?pi" + Atributos(70) + "?><!--" + Atributos(70) + "--><a><![CDATA[<b" +
           Atributos(70) + ">]]></a>",
       ""},
      {"many elements of one attribute each",
       [] {
         std::string s = "<r>";
         for (int i = 0; i < 1000; ++i) s += "<e a=\"1\"/>";
         return s + "</r>";
       }(),
       ""},
  };
  // AtributosEmExcesso returns the refusal text, or an empty string when every element is within
  // the bound.
  for (const Caso& c : casos) EXPECT_EQ(AtributosEmExcesso(c.texto), c.recusa) << c.nome;
}
