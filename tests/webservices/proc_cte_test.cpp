/*
 * Tests MontarCteProc, which wraps a signed CT-e and a protocol fragment into the cteProc
 * document, and GravarProcessado, which builds the protocol from a TInfProt, compares it with the
 * signed CT-e and writes the result into a folder under a name derived from the key. kCTe is a
 * minimal signed CT-e whose DigestValue is abc=, and Protocolo returns a protocol that matches it.
 * Each test changes one thing: the exact text, a differing digVal, a folder that cannot be
 * created, or Ids that would reach outside the folder. PastaTemporaria gives each test its own
 * empty folder.
 */
#include "webservices/proc_cte.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/erro.h"
#include "support/test_support.h"

namespace {

// The same 44-digit key appears in the infCte Id after the "CTe" prefix and in the protocol's
// chCTe.
const char* const kChave = "35240111222333000181570010000000011000000015";
// Of the signature only DigestValue takes part in the comparison with digVal; the infCte body "x"
// is arbitrary.
const std::string kCTe =
    std::string("<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte Id=\"CTe") + kChave +
    "\">x</infCte><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"
    "<SignedInfo><Reference URI=\"#CTe\"><DigestValue>abc=</DigestValue>"
    "</Reference></SignedInfo></Signature></CTe>";

// chCTe equals kChave and digVal equals kCTe's DigestValue, so the comparison passes; verAplic
// holds "&" to show escaping in the written file.
zv::TInfProt Protocolo() {
  zv::TInfProt p;
  p.presente = true;
  p.Id = "ID135";
  p.tpAmb = "2";
  p.verAplic = "A&B";
  p.chCTe = kChave;
  p.dhRecbto = "2024-01-10T10:20:30-03:00";
  p.nProt = "135240000000001";
  p.digVal = "abc=";
  p.cStat = "100";
  p.xMotivo = "Autorizado o uso do CT-e";
  return p;
}

// The fragment is passed without its closing tag; MontarCteProc appends </infProt> and wraps it in
// protCTe versao 4.00 after the CT-e.
TEST(ProcCTe, TextoExato) {
  EXPECT_EQ(zv::MontarCteProc(kCTe, "<infProt Id=\"ID1\"><nProt>1</nProt>"),
            std::string("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">") +
                kCTe +
                "<protCTe versao=\"4.00\"><infProt Id=\"ID1\"><nProt>1</nProt></infProt>"
                "</protCTe></cteProc>");
}

// The lower-case "cte" prefix is accepted, the file is named <key>-cte.xml from the key alone, and
// its content is the cteProc text followed by CRLF.
TEST(ProcCTe, GravaPelaChaveComQuebraFinalEAcrescentaOSeparador) {
  zvtest::PastaTemporaria pasta;
  ASSERT_TRUE(
      zv::GravarProcessado(std::string("cte") + kChave, kCTe, Protocolo(), 2, pasta.Caminho()));
  // The protocol is written from its values, escaped, in the layout's order.
  EXPECT_EQ(zvtest::LerTexto(pasta.Arquivo(std::string(kChave) + "-cte.xml")),
            zv::MontarCteProc(kCTe,
                              "<infProt Id=\"ID135\"><tpAmb>2</tpAmb><verAplic>A&amp;B</verAplic>"
                              "<chCTe>" +
                                  std::string(kChave) +
                                  "</chCTe><dhRecbto>2024-01-10T10:20:30-03:00</dhRecbto>"
                                  "<nProt>135240000000001</nProt><digVal>abc=</digVal>"
                                  "<cStat>100</cStat><xMotivo>Autorizado o uso do CT-e</xMotivo>") +
                "\r\n");
}

// Only digVal differs from the matching protocol; the Erro message names the protocol number and
// both digests, and the folder must stay empty afterwards.
TEST(ProcCTe, ProtocoloDeOutroCTeNaoEhGravado) {
  zvtest::PastaTemporaria pasta;
  zv::TInfProt outro = Protocolo();
  outro.digVal = "xyz=";
  try {
    zv::GravarProcessado(std::string("CTe") + kChave, kCTe, outro, 2, pasta.Caminho());
    ADD_FAILURE() << "a protocol of other content was stored";
  } catch (const zv::Erro& e) {
    EXPECT_EQ(std::string(e.what()),
              std::string("O protocolo não confere com o CT-e ") + kChave +
                  ": protocolo 135240000000001 de outro conteúdo: digVal xyz= difere do "
                  "DigestValue abc= do CT-e assinado; o arquivo autorizado não foi gravado");
  }
  EXPECT_TRUE(std::filesystem::is_empty(pasta.Caminho()));
}

TEST(ProcCTe, FalhaDeGravacaoDevolveFalsoEIdQueSaiDaPastaEhRecusado) {
  zvtest::PastaTemporaria pasta;
  // A missing folder is created; one that cannot be (under a file) makes the write fail.
  EXPECT_TRUE(zv::GravarProcessado(std::string("CTe") + kChave, kCTe, Protocolo(), 2,
                                   pasta.Arquivo("nova/pasta")));
  // A plain file named "arquivo" makes the folder "arquivo/pasta" impossible to create, and
  // GravarProcessado reports this by returning false rather than throwing.
  zvtest::GravarTexto(pasta.Arquivo("arquivo"), "x");
  EXPECT_FALSE(zv::GravarProcessado(std::string("CTe") + kChave, kCTe, Protocolo(), 2,
                                    pasta.Arquivo("arquivo/pasta")));
  // Ids holding "..", "/" or "\\" are refused with zv::Erro, and the message quotes the Id as
  // given; each literal is copied into a std::string so the concatenation below compiles.
  for (const std::string id : {"CTe../../x", "CTe/tmp/x", "CTe..\\x"}) {
    try {
      zv::GravarProcessado(id, kCTe, Protocolo(), 2, pasta.Caminho());
      ADD_FAILURE() << id;
    } catch (const zv::Erro& e) {
      EXPECT_EQ(std::string(e.what()),
                "O Id \"" + id +
                    "\" não pode compor um nome de arquivo: contém separador de pasta ou \"..\"");
    }
  }
}

}  // namespace
