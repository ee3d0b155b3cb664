#include "security/nota_util.h"

#include <gtest/gtest.h>

#include "platform/formato_regional.h"

using namespace zv;

TEST(NotaUtil, CodificarPedido) {
  EXPECT_EQ(NotaUtil::CodificarTextoXml("<a x=\"1\">R&D 'é'</a>"),
            "&lt;a x=&quot;1&quot;&gt;R&amp;D &#39;é&#39;&lt;/a&gt;");
  // An 8-bit text is taken as Windows-1252 and comes out as UTF-8.
  EXPECT_EQ(NotaUtil::CodificarTextoXml("S\xE3o"), "São");
}

TEST(NotaUtil, LetrasDasEntidades) {
  EXPECT_EQ(NotaUtil::LetrasDasEntidades("&Aacute;&Ccedil;&uuml;&Otilde;&ecirc;"), "ÁÇüÕê");
  // Only the letters: the XML entities stay for the parser.
  EXPECT_EQ(NotaUtil::LetrasDasEntidades("S&atilde;o &lt;b&gt; &amp;"), "São &lt;b&gt; &amp;");
}

TEST(NotaUtil, AjustarSeparadorDecimal) {
  Formato().separadorDecimal = '.';
  NotaUtil::AjustarSeparadorDecimal();
  EXPECT_EQ(Formato().separadorDecimal, ',');
  EXPECT_EQ(FormatarNumero("0.00", 1.5), "1,50");
}
