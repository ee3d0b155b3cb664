// Reading a CT-e and writing it again gives the same infCte: every real-world CT-e file of the
// fixtures and every CT-e the tests generate. What the model cannot carry (content of older
// layouts) is listed, never silently dropped; a file that holds no CT-e is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "component/zevu_cte.h"
#include "document/comparacao_infcte.h"
#include "document/cte_escritor.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "support/cte_exemplo.h"
#include "support/test_support.h"
#include "txtimport/destino_conhecimentos.h"

using namespace zv;
namespace fs = std::filesystem;

namespace {

std::string Juntar(const std::vector<std::string>& linhas) {
  std::string r;
  for (const std::string& l : linhas) r += l + "\n";
  return r;
}

std::vector<std::string> Arquivos(const std::string& pasta) {
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta))
    if (e.path().extension() == ".xml") nomes.push_back(e.path().string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

// The infCte of a model as the writer makes it (no signature).
std::string Escrever(TCTe& cte) {
  TCTeW escritor(cte);
  escritor.Opcoes.GerarTagAssinatura = taNunca;
  escritor.GerarXml(false);
  return escritor.Gerador.ArquivoFormatoXML;
}

// "cte:" before every element name up to the signature, and the namespace declared for it.
std::string ComPrefixo(const std::string& cte) {
  const std::size_t assinatura = cte.find("<Signature");
  std::string r;
  for (std::size_t i = 0; i < cte.size(); ++i) {
    r += cte[i];
    if (cte[i] == '<' && i < assinatura && i + 1 < cte.size() && cte[i + 1] != '?')
      r += cte[i + 1] == '/' ? (++i, std::string("/cte:")) : std::string("cte:");
  }
  r = zv::SubstituirPrimeiro(r, "xmlns=", "xmlns:cte=");
  return r.substr(0, r.rfind("</CTe>")) + "</cte:CTe>";
}

}  // namespace

TEST(IdaEVolta, ArquivosReais) {
  for (const std::string& arquivo : Arquivos(zvtest::PastaShared() + "/fixtures/real-world")) {
    const std::string nome = fs::path(arquivo).filename().string();
    SCOPED_TRACE(nome);
    TZevuCTe componente(zvtest::kCnpjEmitenteExemplo);
    if (nome.find("_cteProc_") == std::string::npos) {
      try {
        componente.Conhecimentos.CarregarArquivo(arquivo);
        ADD_FAILURE() << "accepted";
      } catch (const Erro& e) {
        EXPECT_EQ(std::string(e.what()), "O arquivo " + arquivo + " nao contem um CT-e valido");
      }
      EXPECT_EQ(componente.Conhecimentos.Count(), 0);
      continue;
    }
    componente.Conhecimentos.CarregarArquivo(arquivo);
    const std::vector<std::string>& divergencias = componente.Conhecimentos.Items(0).Divergencias;
    if (nome.find("_v400_") != std::string::npos) {
      // Their publishers anonymised them: the key no longer matches the identification (and one
      // of them repeats xObs, which the layout holds once). Only that may be reported.
      for (const std::string& d : divergencias) {
        const bool daChave = d.rfind("infCte/@Id:", 0) == 0 || d.rfind("infCte/ide/cCT:", 0) == 0 ||
                             d.rfind("infCte/ide/cDV:", 0) == 0;
        const bool xObsRepetido = d.rfind("infCte/compl/xObs[", 0) == 0 &&
                                  d.find(": ausente no CT-e gerado") != std::string::npos;
        EXPECT_TRUE(daChave || xObsRepetido) << d;
      }
    } else {
      // Older layouts: what 4.00 no longer has, or has otherwise, is listed.
      EXPECT_FALSE(divergencias.empty());
      EXPECT_EQ(divergencias[0].rfind("infCte/@versao: '", 0), 0u) << Juntar(divergencias);
    }
  }
}

// Every CT-e the tests build: the example model and its variants, the TXT samples and the XML
// fixtures, written, read and written again.
TEST(IdaEVolta, CTeGerados) {
  const std::string fonte = zvtest::PastaFonte() + "/tests/fixtures/";
  std::vector<std::pair<std::string, std::function<void(TCTe&)>>> modelos = {
      {"rodoviario", [](TCTe&) {}},
      {"complemento", zvtest::TornarComplemento},
      {"substituto", zvtest::TornarSubstituto},
      {"nota de papel", zvtest::AdicionarNotaPapel},
      {"outro documento", zvtest::AdicionarOutroDocumento},
  };
  zvtest::PastaTemporaria pasta;
  std::vector<std::string> arquivos;
  // The hand-made fixtures, except the fragment that only shows prefixes (it is no whole CT-e).
  for (const std::string& a : Arquivos(fonte + "xml"))
    if (a.find("prefixos") == std::string::npos) arquivos.push_back(a);
  // The same CT-e with every element of the CT-e namespace written with a prefix.
  arquivos.push_back(pasta.Arquivo("prefixado.xml"));
  zvtest::GravarTexto(arquivos.back(),
                      ComPrefixo(zvtest::LerTexto(fonte + "xml/cte_rodoviario_esperado.xml")));
  for (const auto& [nome, variar] : modelos) {
    auto cte = zvtest::CriarCTeRodoviario();
    variar(*cte);
    arquivos.push_back(pasta.Arquivo(nome + ".xml"));
    zvtest::GravarTexto(arquivos.back(), Escrever(*cte));
  }
  for (const char* txt : {"cte_rodoviario.txt", "cte_rodoviario_completo.txt"}) {
    TZevuCTe componente(zvtest::kCnpjEmitenteExemplo);
    ImportarTXT(fonte + "txt/" + txt, componente.Conhecimentos);
    arquivos.push_back(pasta.Arquivo(std::string(txt) + ".xml"));
    zvtest::GravarTexto(arquivos.back(), Escrever(componente.Conhecimentos.Items(0).CTe));
  }
  for (const std::string& arquivo : arquivos) {
    SCOPED_TRACE(arquivo);
    TZevuCTe componente(zvtest::kCnpjEmitenteExemplo);
    componente.Conhecimentos.CarregarArquivo(arquivo);
    EXPECT_TRUE(componente.Conhecimentos.Items(0).Divergencias.empty())
        << Juntar(componente.Conhecimentos.Items(0).Divergencias);
  }
}

// The comparison itself: order, values, attributes, missing and added elements.
TEST(IdaEVolta, DiferencasApontadas) {
  const std::string a =
      "<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte versao=\"4.00\" Id=\"CTe1\">"
      "<ide><cUF>35</cUF><forPag>1</forPag></ide><compl><ObsCont xCampo=\"A\"><xTexto>1"
      "</xTexto></ObsCont><ObsCont xCampo=\"B\"><xTexto>2</xTexto></ObsCont></compl>"
      "</infCte><Signature/></CTe>";
  const std::string b =
      "<cte:CTe xmlns:cte=\"http://www.portalfiscal.inf.br/cte\"><cte:infCte versao=\"4.00\" "
      "Id=\"CTe1\"><cte:ide><cte:cUF>35</cte:cUF></cte:ide><cte:compl><cte:ObsCont xCampo=\"A\">"
      "<cte:xTexto>1</cte:xTexto></cte:ObsCont><cte:ObsCont xCampo=\"C\"><cte:xTexto>3"
      "</cte:xTexto></cte:ObsCont><cte:xObs>x</cte:xObs></cte:compl></cte:infCte></cte:CTe>";
  EXPECT_EQ(DiferencasInfCte(a, a), std::vector<std::string>{});
  EXPECT_EQ(DiferencasInfCte(a, b), (std::vector<std::string>{
                                        "infCte/ide/forPag: ausente no CT-e gerado",
                                        "infCte/compl/ObsCont[2]/@xCampo: 'B' gerado como 'C'",
                                        "infCte/compl/ObsCont[2]/xTexto: '2' gerado como '3'",
                                        "infCte/compl/xObs: acrescentado no CT-e gerado",
                                    }));
  EXPECT_EQ(DiferencasInfCte("nada", b), std::vector<std::string>{"infCte: ausente no arquivo"});
}
