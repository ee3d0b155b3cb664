// A road CT-e described in TXT becomes a signed CT-e that the authority's schemas accept, with
// each kind of transported document and in either input encoding.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "component/zevu_cte.h"
#include "platform/texto.h"
#include "support/pki.h"
#include "support/test_support.h"
#include "txtimport/destino_conhecimentos.h"

using namespace zv;
namespace fs = std::filesystem;

namespace {

std::string Exemplo() {
  return zvtest::LerTexto(zvtest::PastaFonte() + "/tests/fixtures/txt/cte_rodoviario.txt");
}

// Each complete line is trimmed on the right, which also drops a "\r". A text ending in "\n"
// yields no empty last line, and a final piece without "\n" is kept untrimmed.
std::vector<std::string> DividirLinhas(const std::string& texto) {
  std::vector<std::string> linhas;
  std::size_t inicio = 0;
  for (std::size_t fim; (fim = texto.find('\n', inicio)) != std::string::npos; inicio = fim + 1)
    linhas.push_back(TrimDireita(texto.substr(inicio, fim - inicio)));
  if (inicio < texto.size()) linhas.push_back(texto.substr(inicio));
  return linhas;
}

// The example with its NF-e lines replaced by `documentos`.
std::string ComDocumentos(const std::string& documentos) {
  std::string saida;
  bool trocado = false;
  for (const auto& linha : DividirLinhas(Exemplo())) {
    // Every REM.INFNFE line is dropped and `documentos` goes once in place of the first one; an
    // empty `documentos` just removes the NF-e lines.
    if (ComecaCom(linha, "REM.INFNFE|")) {
      if (!trocado) saida += documentos;
      trocado = true;
      continue;
    }
    saida += linha + "\n";
  }
  return saida;
}

class CTeDoTxt : public ::testing::Test {
 protected:
  // The certificate password travels through the environment, and the "empresa" PFX is copied into
  // a folder of its own, which becomes the component's certificate path.
  void SetUp() override {
    const auto& pki = zvtest::Pki();
    setenv("ZEVUVAR_CERT_SENHA", pki.senha.c_str(), 1);
    fs::create_directory(tmp_.Arquivo("certificados"));
    fs::copy_file(pki.Pfx("empresa"), tmp_.Arquivo("certificados/empresa.pfx"));
    componente_.Configuracoes.Certificados.Caminho = tmp_.Arquivo("certificados");
    componente_.Configuracoes.Geral.TZD = "-03:00";
  }

  // Imports, generates, signs and validates; the signed XML.
  std::string Gerar(const std::string& txt) {
    const std::string arquivo = tmp_.Arquivo("cte.txt");
    zvtest::GravarTexto(arquivo, txt);
    ImportarTXT(arquivo, componente_.Conhecimentos);
    componente_.Conhecimentos.GerarErroSeDVErrado = false;
    componente_.Conhecimentos.GerarCTe();
    componente_.Conhecimentos.Validar();
    // Only the first document's XML is returned.
    return componente_.Conhecimentos.Items(0).XML();
  }

  zvtest::PastaTemporaria tmp_;
  TZevuCTe componente_{"11222333000181"};
};

}  // namespace

TEST_F(CTeDoTxt, CadaTipoDeDocumentoTransportadoPassaNoSchema) {
  struct Caso {
    std::string nome, linhas, esperado;
  } casos[] = {
      {"NF-e", "", "<infNFe><chave>35261261741596000175550010000458711304188579</chave>"},
      {"nota em papel",
       "REM.INFNF|ROM-2231|PED-99812|1|004512|2026-12-09|0.00|0.00|0.00|0.00|5320.00|5320.00|5102|"
       "840\n",
       "<infNF><nRoma>ROM-2231</nRoma><nPed>PED-99812</nPed><mod>01</mod>"},
      {"outro documento", "REM.INFOUTROS|99|DECLARACAO DE CONTEUDO|DC-7781|2026-12-10|870.00\n",
       "<infOutros><tpDoc>99</tpDoc>"},
  };
  for (const auto& c : casos) {
    // An empty `linhas` keeps the example's own NF-e lines, which is the NF-e case.
    const std::string txt = c.linhas.empty() ? Exemplo() : ComDocumentos(c.linhas);
    std::string xml;
    try {
      xml = Gerar(txt);
    } catch (const std::exception& e) {
      // A failing case is recorded and the loop continues, so one broken document type does not
      // hide the others.
      ADD_FAILURE() << c.nome << ": " << e.what();
      continue;
    }
    EXPECT_NE(xml.find(c.esperado), std::string::npos) << c.nome << "\n" << xml;
    EXPECT_NE(xml.find("<Signature"), std::string::npos);
  }
}

TEST_F(CTeDoTxt, AcentosEmUtf8OuWindows1252DaoOMesmoXml) {
  const std::string utf8 = Exemplo();
  // The fixture must contain accented text, otherwise equal XML would prove nothing about the two
  // encodings.
  ASSERT_NE(utf8.find("SÃO PAULO"), std::string::npos);
  const std::string xmlUtf8 = Gerar(utf8);
  const std::string xmlCp1252 = Gerar(Utf8ParaCp1252(utf8));
  // The signatures differ in nothing but the random code would: both come from the same text.
  EXPECT_EQ(xmlUtf8, xmlCp1252);
  // Both encodings come out with the accent removed, "SÃO PAULO" becoming "SAO PAULO".
  EXPECT_NE(xmlUtf8.find("<xMun>SAO PAULO</xMun>"), std::string::npos);
}

// The substitute example of docs/layout-txt.md, in the sample turned into a substitute CT-e
// (tpCTe 3), passes the schema; so does its 0 form, which writes no indicator.
TEST_F(CTeDoTxt, ExemploDeSubstitutoDaDocumentacaoPassaNoSchema) {
  const std::string pagina = zvtest::LerTexto(zvtest::PastaFonte() + "/docs/layout-txt.md");
  const std::size_t secao = pagina.find("### `INFCTENORM.INFCTESUB`");
  ASSERT_NE(secao, std::string::npos);
  // Adding 8, the length of "```text\n", points at the first line of the first text block after
  // the heading.
  const std::size_t bloco = pagina.find("```text\n", secao) + 8;
  const std::string exemplo = pagina.substr(bloco, pagina.find('\n', bloco) - bloco);
  ASSERT_TRUE(ComecaCom(exemplo, "INFCTENORM.INFCTESUB|")) << exemplo;
  // 21 is the length of "INFCTENORM.INFCTESUB|", and the next 44 characters are the key, like the
  // 44-digit NF-e key in the first test.
  const std::string chave = exemplo.substr(21, 44);
  const struct Caso {
    std::string linha, esperado;
  } casos[] = {
      {exemplo, "<infCteSub><chCte>" + chave + "</chCte><indAlteraToma>1</indAlteraToma>"},
      {exemplo.substr(0, exemplo.rfind('|')) + "|0", "<infCteSub><chCte>" + chave + "</chCte>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linha);
    std::string txt;
    for (std::string linha : DividirLinhas(Exemplo())) {
      if (ComecaCom(linha, "IDE|")) {
        // Field 14, tpCTe: 3 (substitute).
        std::size_t p = 0;
        // The keyword counts as field 0, so after skipping 14 separators p is the start of field
        // 14, whose text is replaced up to the next "|".
        for (int i = 0; i < 14; ++i) p = linha.find('|', p) + 1;
        linha.replace(p, linha.find('|', p) - p, "3");
      }
      txt += linha + "\n";
      // The substitute line goes right after the cargo line of the example.
      if (ComecaCom(linha, "INFCTENORM.INFCARGA|")) txt += c.linha + "\n";
    }
    std::string xml;
    try {
      xml = Gerar(txt);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    EXPECT_NE(xml.find("<tpCTe>3</tpCTe>"), std::string::npos);
    const std::size_t sub = xml.find(c.esperado);
    ASSERT_NE(sub, std::string::npos) << xml;
    // The 12 characters after the expected text must be exactly "</infCteSub>", so the group holds
    // nothing beyond what the case expects, and the 0 form writes no indAlteraToma.
    EXPECT_EQ(xml.substr(sub + c.esperado.size(), 12), "</infCteSub>") << xml;
  }
}
