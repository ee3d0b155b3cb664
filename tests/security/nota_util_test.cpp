#include "security/nota_util.h"

#include <gtest/gtest.h>

#include "platform/arquivos.h"
#include "platform/formato_regional.h"

using namespace zv;

TEST(NotaUtil, BuscaPorPosicao) {
  struct Caso {
    const char* procurado;
    const char* texto;
    int inicio;
    int posicao;
  };
  const Caso casos[] = {
      {"Id=", "<infCte Id=\"CTe1\">", 1, 9},
      {"Id=", "<infCte Id=\"CTe1\">", 6, 9},
      {"Id=", "<infCte Id=\"CTe1\">", 9, 9},
      {"Id=", "<infCte Id=\"CTe1\">", 10, 0},
      {"a", "banana", 3, 4},
      {"a", "banana", 7, 0},
      {"x", "banana", 1, 0},
      {"", "banana", 1, 0},
      {"a", "banana", 0, 2},
      {"a", "banana", 100, 0},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(NotaUtil::BuscarAPartirDe(c.procurado, c.texto, c.inicio), c.posicao)
        << c.procurado << " " << c.texto << " " << c.inicio;
  EXPECT_EQ(NotaUtil::UltimaPosicao("a", "banana"), 6);
  EXPECT_EQ(NotaUtil::UltimaPosicao("aa", "aaa"), 2);
  EXPECT_EQ(NotaUtil::UltimaPosicao("x", "banana"), 0);
}

TEST(NotaUtil, TextoVazioEAmbiente) {
  EXPECT_TRUE(NotaUtil::TextoVazio(" \t\r\n "));
  EXPECT_TRUE(NotaUtil::TextoVazio(""));
  EXPECT_FALSE(NotaUtil::TextoVazio(" a "));
  EXPECT_EQ(NotaUtil::EscolherPorAmbiente(true, "producao", "homologacao"), "producao");
  EXPECT_EQ(NotaUtil::EscolherPorAmbiente(false, "producao", "homologacao"), "homologacao");
}

TEST(NotaUtil, DecodificarResposta) {
  struct Caso {
    std::string entrada;
    std::string saida;
  };
  const Caso casos[] = {
      {"S&atilde;o", "São"},
      {"&lt;cStat&gt;100&lt;/cStat&gt;", "<cStat>100</cStat>"},
      {"&amp;amp;", "&amp;"},
      {"&amp;lt;", "<"},
      {"&quot;a&quot; &#39;b&#39;", "\"a\" 'b'"},
      {"&Aacute;&Ccedil;&uuml;&Otilde;&ecirc;", "ÁÇüÕê"},
      {"já em UTF-8: ação", "já em UTF-8: ação"},
      // A single-byte accented letter is not UTF-8: the whole answer decodes to nothing.
      {"S\xE3o Paulo &amp; cia", ""},
      {"", ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(NotaUtil::ConverterTextoXml(c.entrada, false), c.saida);
}

TEST(NotaUtil, CodificarPedido) {
  EXPECT_EQ(NotaUtil::ConverterTextoXml("<a x=\"1\">R&D 'é'</a>", true),
            "&lt;a x=&quot;1&quot;&gt;R&amp;D &#39;é&#39;&lt;/a&gt;");
  // An 8-bit text is taken as Windows-1252 and comes out as UTF-8.
  EXPECT_EQ(NotaUtil::ConverterTextoXml("S\xE3o", true), "São");
}

TEST(NotaUtil, ConteudoEntreTags) {
  const std::string resposta =
      "<soap:Body><cteRecepcaoEventoResult xmlns=\"urn:ws\"><retEventoCTe versao=\"4.00\">"
      "<infEvento><cStat>135</cStat></infEvento></retEventoCTe></cteRecepcaoEventoResult>"
      "</soap:Body>";
  EXPECT_EQ(NotaUtil::ConteudoEntreTags(resposta, "retEventoCTe", true),
            "<retEventoCTe versao=\"4.00\"><infEvento><cStat>135</cStat></infEvento>"
            "</retEventoCTe>");
  EXPECT_EQ(NotaUtil::ConteudoEntreTags(resposta, "cStat", false), "135");
  EXPECT_EQ(NotaUtil::ConteudoEntreTags(resposta, "infEvento", false), "<cStat>135</cStat>");
  EXPECT_EQ(NotaUtil::ConteudoEntreTags(resposta, "xMotivo", false), "");
  EXPECT_EQ(NotaUtil::ConteudoEntreTags(resposta, "xMotivo", true), "");

  // Prefixed names.
  const std::string prefixada = "<ns1:a><ns1:cStat>217</ns1:cStat></ns1:a>";
  EXPECT_EQ(NotaUtil::ConteudoEntreTags(prefixada, "cStat", false), "217");
  // With tags, only the bare end tag is looked for.
  EXPECT_EQ(NotaUtil::ConteudoEntreTags(prefixada, "cStat", true), "");
}

TEST(NotaUtil, PastaESeparador) {
  const std::string pasta = NotaUtil::PastaDoPrograma();
  ASSERT_FALSE(pasta.empty());
  EXPECT_EQ(pasta.back(), SeparadorPasta());
  EXPECT_EQ(pasta, PastaDoExecutavel());

  Formato().separadorDecimal = '.';
  NotaUtil::AjustarSeparadorDecimal();
  EXPECT_EQ(Formato().separadorDecimal, ',');
  EXPECT_EQ(FormatarNumero("0.00", 1.5), "1,50");
}
