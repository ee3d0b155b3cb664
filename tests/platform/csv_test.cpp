/*
 * Checks TTabelaCSV::Ler: the first line names the columns, Coluna turns a name into its index (-1
 * when absent), Campo(line, column) gives a field, and Linhas counts the data lines after the
 * header. Quoting, line breaks, blank lines, restricted columns and the refusals are covered.
 */
#include "platform/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/erro.h"

namespace {

// Every field of every line, header first, as "a|b;c|d".
std::string Campos(const std::string& texto, std::vector<std::string> cabecalho) {
  // Joins the header names with '|' and then each data line after a ';', so a short line shows its
  // missing field as empty: "só um" gives "só um|".
  const zv::TTabelaCSV t = zv::TTabelaCSV::Ler(texto);
  std::string r;
  for (const std::string& nome : cabecalho) r += (r.empty() ? "" : "|") + nome;
  for (std::size_t i = 0; i < t.Linhas(); ++i) {
    r += ";";
    for (std::size_t c = 0; c < cabecalho.size(); ++c)
      (r += c ? "|" : "") += t.Campo(i, t.Coluna(cabecalho[c]));
  }
  return r;
}

// The cases cover a BOM and CRLF ends, skipped blank lines, doubled quotes inside quotes, a line
// break kept inside quotes, quotes in mid-field dropped, and a last line without a newline.
TEST(TabelaCSV, CamposComoAsPlanilhasExportam) {
  const struct {
    const char* texto;
    const char* esperado;
  } casos[] = {
      {"a,b\n1,2\n", "a|b;1|2"},
      {"\xEF\xBB\xBF"
       "a,b\r\n1,2\r\n3,4",
       "a|b;1|2;3|4"},
      {"a,b\n\n1,2\n\r\n", "a|b;1|2"},
      {"a,b\n\"x,y\",\"di \"\"aspas\"\"\"\n", "a|b;x,y|di \"aspas\""},
      {"a,b\n\"linha\r\nquebrada\",2\n", "a|b;linha\r\nquebrada|2"},
      {"a,b\n1,\n,2\n", "a|b;1|;|2"},
      {"a,b\n\"\"\n", "a|b;|"},
      {"a,b\nsó um\n", "a|b;só um|"},
      {"a,b\nmeio\"x,y\"fim,2\n", "a|b;meiox,yfim|2"},
      {"a,b\n1,2", "a|b;1|2"},
  };
  for (const auto& c : casos) EXPECT_EQ(Campos(c.texto, {"a", "b"}), c.esperado) << c.texto;
}

// Only the columns asked for keep their text; the others are still read past (quotes, line
// breaks and separators inside them), and a line with text only in them is still a line.
TEST(TabelaCSV, SoAsColunasPedidas) {
  // The third argument keeps the text of a and b only; longa is still parsed past its quotes and
  // line break, and the line ",so aqui," still counts, with its kept fields empty.
  const zv::TTabelaCSV t =
      zv::TTabelaCSV::Ler("a,longa,b\n1,\"x,\ny \"\"z\"\"\",2\n,so aqui,\n3,,4\n", ',', {"a", "b"});
  ASSERT_EQ(t.Linhas(), 3u);
  const int a = t.Coluna("a"), longa = t.Coluna("longa"), b = t.Coluna("b");
  EXPECT_EQ(longa, 1) << "the header keeps every name";
  const char* esperado[][3] = {{"1", "", "2"}, {"", "", ""}, {"3", "", "4"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(t.Campo(i, a), esperado[i][0]) << i;
    EXPECT_EQ(t.Campo(i, longa), esperado[i][1]) << i;
    EXPECT_EQ(t.Campo(i, b), esperado[i][2]) << i;
  }
  const zv::TTabelaCSV todas =
      zv::TTabelaCSV::Ler("a,longa,b\n1,\"x,\ny \"\"z\"\"\",2\n,so aqui,\n3,,4\n");
  EXPECT_EQ(todas.Campo(0, 1), "x,\ny \"z\"");
  EXPECT_EQ(todas.Campo(1, 1), "so aqui");
  // An unclosed quote is refused even when it sits in a column that was not asked for.
  EXPECT_THROW(zv::TTabelaCSV::Ler("a,b\n1,\"2\n", ',', {"a"}), zv::Erro);
}

TEST(TabelaCSV, RecusaAspasAbertasECamposDemais) {
  EXPECT_THROW(zv::TTabelaCSV::Ler("a,b\n\"1,2\n"), zv::Erro);
  try {
    zv::TTabelaCSV::Ler("a,b\n1,2\n1,2,3\n");
    FAIL();
  } catch (const zv::Erro& e) {
    EXPECT_EQ(std::string(e.what()), "Tabela CSV: a linha 3 tem 3 campos e o cabeçalho 2");
  }
  // Empty text has no header and no data lines.
  EXPECT_EQ(zv::TTabelaCSV::Ler("").Linhas(), 0u);
  EXPECT_EQ(zv::TTabelaCSV::Ler("a,b\n").Coluna("c"), -1);
}

}  // namespace
