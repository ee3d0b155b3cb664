#include "webservices/proc_cte.h"

#include <gtest/gtest.h>

#include "platform/erro.h"
#include "support/test_support.h"

namespace {

const char* const kCTe =
    "<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte>x</infCte></CTe>";
const char* const kChave = "35240111222333000181570010000000011000000015";

std::string Resposta(const std::string& infProt) {
  return "<cteRecepcaoResult><retCTe versao=\"4.00\"><cStat>100</cStat><protCTe versao=\"4.00\">" +
         infProt + "</protCTe></retCTe></cteRecepcaoResult>";
}

TEST(ProcCTe, TextoExato) {
  EXPECT_EQ(zv::MontarCteProc(kCTe, "<infProt Id=\"ID1\"><nProt>1</nProt>"),
            std::string("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">") +
                kCTe +
                "<protCTe versao=\"4.00\"><infProt Id=\"ID1\"><nProt>1</nProt></infProt>"
                "</protCTe></cteProc>");
}

TEST(ProcCTe, GravaPelaChaveComQuebraFinalEAcrescentaOSeparador) {
  zvtest::PastaTemporaria pasta;
  zv::TretEnvCTe retorno;
  retorno.Leitor.Arquivo = Resposta("<infProt Id=\"ID135\"><nProt>135</nProt></infProt>");
  ASSERT_TRUE(zv::GravarProcessado(std::string("cte") + kChave, kCTe, retorno, pasta.Caminho()));
  EXPECT_EQ(zvtest::LerTexto(pasta.Arquivo(std::string(kChave) + "-cte.xml")),
            zv::MontarCteProc(kCTe, "<infProt Id=\"ID135\"><nProt>135</nProt>") + "\r\n");
}

TEST(ProcCTe, FalhaDeGravacaoDevolveFalsoEIdQueSaiDaPastaEhRecusado) {
  zvtest::PastaTemporaria pasta;
  zv::TretEnvCTe retorno;
  retorno.Leitor.Arquivo = Resposta("<infProt><nProt>1</nProt></infProt>");
  // A missing folder is created; one that cannot be (under a file) makes the write fail.
  EXPECT_TRUE(zv::GravarProcessado(std::string("CTe") + kChave, kCTe, retorno,
                                   pasta.Arquivo("nova/pasta")));
  zvtest::GravarTexto(pasta.Arquivo("arquivo"), "x");
  EXPECT_FALSE(zv::GravarProcessado(std::string("CTe") + kChave, kCTe, retorno,
                                    pasta.Arquivo("arquivo/pasta")));
  for (const std::string id : {"CTe../../x", "CTe/tmp/x", "CTe..\\x"}) {
    try {
      zv::GravarProcessado(id, kCTe, retorno, pasta.Caminho());
      ADD_FAILURE() << id;
    } catch (const zv::Erro& e) {
      EXPECT_EQ(std::string(e.what()),
                "O Id \"" + id +
                    "\" não pode compor um nome de arquivo: contém separador de pasta ou \"..\"");
    }
  }
}

}  // namespace
