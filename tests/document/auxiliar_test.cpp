/*
 * Table-driven checks of the text, address, state and document-number helpers: XML filtering and
 * decoding, padding of address numbers, lookups between state codes and abbreviations,
 * municipality codes, CPF and Suframa check digits, and small string utilities. Each case pairs an
 * input with the exact output or verdict expected, so a change in any helper's rules shows up as a
 * named failing case.
 */
#include "document/auxiliar.h"

#include <gtest/gtest.h>

using namespace zv;

TEST(Auxiliar, FiltrarTextoXml) {
  struct Caso {
    bool retirarEspacos;
    const char* entrada;
    const char* saida;
  };
  // With retirarEspacos true, leading and trailing blanks go and each run of spaces, tabs or line
  // breaks becomes one space; with false the spacing is kept. Accents are removed before the
  // markup characters are escaped, and an existing entity is not recognised, so "&amp;" is escaped
  // again.
  const Caso casos[] = {
      {true, "  Ação  &  <x>  ", "Acao &amp; &lt;x&gt;"},
      {false, "a  b", "a  b"},
      {true, "a\r\nb\tc", "a b c"},
      {true, "\"aspas\" 'simples'", "&quot;aspas&quot; &#39;simples&#39;"},
      {true, "ÀÂÊÔÛÃÕÁÉÍÓÚÇÜÎÄËÏÖÈÌÒÙ", "AAEOUAOAEIOUCUIAEIOEIOU"},
      // Letters outside the table and non-Latin scripts become one space per character.
      {false, "Niño 日本x", "Ni o   x"},
      {true, "&amp;", "&amp;amp;"},
  };
  for (const Caso& c : casos) EXPECT_EQ(FiltrarTextoXml(c.retirarEspacos, c.entrada), c.saida);
}

TEST(Auxiliar, DecodificarXmlUmaPassadaPorEntidade) {
  // Surrounding blanks are trimmed and each of the five entities goes back to its character.
  EXPECT_EQ(DecodificarXml(" a &amp; b &lt;c&gt; &quot;d&quot; &#39;e&#39; "),
            "a & b <c> \"d\" 'e'");
  // "&amp;" goes first, so an escaped entity ends decoded twice.
  EXPECT_EQ(DecodificarXml("&amp;lt;"), "<");
  // Each entity is replaced in a single pass, so "&amp;amp;" loses only one level and keeps
  // "&amp;". "&amp;lt;" above loses two levels because the "&lt;" pass runs after the "&amp;"
  // pass.
  EXPECT_EQ(DecodificarXml("&amp;amp;"), "&amp;");
}

TEST(Auxiliar, CompletarNumeroEndereco) {
  struct Caso {
    bool ajustar;
    const char* entrada;
    const char* saida;
  };
  // With ajustar true, a number made only of digits is trimmed and left-padded with zeros to three
  // places, so " 5 " becomes "005". Longer numbers, empty text and text with letters or slashes
  // stay as given, and with ajustar false nothing changes.
  const Caso casos[] = {{true, "7", "007"},   {true, "42", "042"},    {true, " 5 ", "005"},
                        {true, "S/N", "S/N"}, {true, "1234", "1234"}, {true, "123", "123"},
                        {false, "5", "5"},    {true, "", ""},         {true, "4A", "4A"}};
  for (const Caso& c : casos) EXPECT_EQ(CompletarNumeroEndereco(c.ajustar, c.entrada), c.saida);
}

TEST(Auxiliar, EstadosEMunicipios) {
  EXPECT_EQ(CodigoDaUF("SC"), 42);
  EXPECT_EQ(CodigoDaUF("AC"), 12);
  EXPECT_EQ(CodigoDaUF("TO"), 17);
  EXPECT_EQ(SiglaDaUF(42), "SC");
  EXPECT_EQ(SiglaDaUF(17), "TO");
  EXPECT_EQ(SiglaDaUF(99), "");
  EXPECT_EQ(SiglaDaUF(0), "");
  // ValidarUF accepts "EX", but CodigoDaUF returns 0 for it. It also returns 0 for lower case and
  // for text that merely contains valid abbreviations.
  EXPECT_EQ(CodigoDaUF("EX"), 0);
  EXPECT_EQ(CodigoDaUF("sc"), 0);
  EXPECT_EQ(CodigoDaUF("AC.AL"), 0);
  EXPECT_TRUE(ValidarUF("EX"));
  EXPECT_TRUE(ValidarUF("DF"));
  EXPECT_FALSE(ValidarUF("XX"));
  EXPECT_FALSE(ValidarUF(""));
  // Only codes that belong to a state pass; 10 and 0 fall between or below them.
  EXPECT_TRUE(ValidarCodigoUF(35));
  EXPECT_FALSE(ValidarCodigoUF(10));
  EXPECT_FALSE(ValidarCodigoUF(0));

  struct Caso {
    int codigo;
    bool valido;
  };
  // Codes must have seven digits and a valid two-digit state prefix. 9999999 passes, and the
  // listed exceptions pass on their full code even though their check digit does not match.
  const Caso municipios[] = {{3550308, true},  {4216305, true},  {4205407, true},  {9999999, true},
                             {2201919, true},  {5203962, true},  // exceptions to the check digit
                             {2201910, false},  // shares the first six digits of an exception
                             {3550309, false}, {4200003, false},  // digits 3-6 "0000"
                             {1000008, false},                    // state 10 does not exist
                             {355030, false},  {0, false},       {-3550308, false}};
  for (const Caso& c : municipios) EXPECT_EQ(ValidarMunicipio(c.codigo), c.valido) << c.codigo;
}

TEST(Auxiliar, DigitosDeCPFESuframa) {
  EXPECT_TRUE(ValidarCPF("11144477735"));
  EXPECT_TRUE(ValidarCPF("52998224725"));
  EXPECT_FALSE(ValidarCPF("11144477736"));
  // Only bare digits of the exact length are accepted; a mask, one missing digit or a letter fails
  // just as a wrong check digit does.
  EXPECT_FALSE(ValidarCPF("111.444.777-35"));
  EXPECT_FALSE(ValidarCPF("1114447773"));
  EXPECT_FALSE(ValidarCPF("1114447773a"));
  EXPECT_TRUE(ValidarSuframa("100000001"));
  EXPECT_FALSE(ValidarSuframa("100000002"));
  EXPECT_FALSE(ValidarSuframa("10000001"));
  EXPECT_FALSE(ValidarSuframa("1000000x1"));
}

TEST(Auxiliar, RotinasDeTexto) {
  // The empty string counts as all digits.
  EXPECT_TRUE(TodosDigitos(""));
  EXPECT_TRUE(TodosDigitos("0123456789"));
  EXPECT_FALSE(TodosDigitos("12 3"));
  EXPECT_TRUE(IniciaComAlgum("CTe xmlns=\"x\"", "|?xml version|CTe xmlns|obsCont|"));
  EXPECT_TRUE(IniciaComAlgum("obsCont xCampo=\"a\"", "|?xml version|CTe xmlns|obsCont|"));
  // Items are separated by '|' and compared as case-sensitive prefixes, so "infCte" does not match
  // "infCTe". In the next case the empty items of "||" match nothing.
  EXPECT_FALSE(IniciaComAlgum("infCte versao=\"4.00\"", "|infCTe versao|"));
  EXPECT_FALSE(IniciaComAlgum("abc", "||"));
  EXPECT_EQ(TextoEntre("a[b]c[d]", "[", "]"), "b");
  // Only the first start marker is used. When the end marker is missing after it, the result is
  // empty.
  EXPECT_EQ(TextoEntre("a]b[c", "[", "]"), "");
  EXPECT_EQ(TextoEntre("abc", "[", "]"), "");
  // Unlike FiltrarTextoXml, which turns "ñ" into a space, RetirarAcentos leaves letters outside
  // its table unchanged.
  EXPECT_EQ(RetirarAcentos("Ação É çü ñ ÀÖ"), "Acao E cu ñ AO");
  EXPECT_EQ(Escolher(true, 1, 2), 1);
  EXPECT_EQ(Escolher<std::string>(false, "a", "b"), "b");
}
