/*
 * Checks with a table that CTeUtil::ExtrairElemento pulls one element out of a SOAP response. The
 * element is matched by local name with or without a prefix. It comes back whole, from its start
 * tag and attributes to its end tag. A missing element, an element with no end tag or an empty
 * response each give an empty string.
 */
#include "security/cte_util.h"

#include <gtest/gtest.h>

using namespace zv;

TEST(CTeUtil, ExtrairElemento) {
  struct Caso {
    const char* resposta;
    const char* nome;
    const char* elemento;
  };
  const Caso casos[] = {
      // The start tag keeps its namespace attribute.
      {"<soap:Body><cteStatusServicoCTResult><retConsStatServCte versao=\"4.00\" "
       "xmlns=\"http://www.portalfiscal.inf.br/cte\"><cStat>107</cStat></retConsStatServCte>"
       "</cteStatusServicoCTResult></soap:Body>",
       "retConsStatServCte",
       "<retConsStatServCte versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\">"
       "<cStat>107</cStat></retConsStatServCte>"},
      {"<env><ns1:retConsSitCTe xmlns:ns1=\"urn:x\"><ns1:cStat>100</ns1:cStat>"
       "</ns1:retConsSitCTe></env>",
       "retConsSitCTe",
       "<ns1:retConsSitCTe xmlns:ns1=\"urn:x\"><ns1:cStat>100</ns1:cStat></ns1:retConsSitCTe>"},
      {"<a><b>1</b></a>", "c", ""},
      {"<a><b>1</a>", "b", ""},
      {"", "b", ""},
  };
  // The name is streamed into the failure message so that a mismatch names its case.
  for (const Caso& c : casos)
    EXPECT_EQ(CTeUtil::ExtrairElemento(c.resposta, c.nome), c.elemento) << c.nome;
}
