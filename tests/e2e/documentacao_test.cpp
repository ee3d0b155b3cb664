// Every example of docs/ run through the program as the pages show it: the complete TXT, the
// correction-letter file, the result-line table, the report project and the e-mail failure file.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "e2e/instancia_sefaz.h"
#include "platform/texto.h"

using zvtest::InstanciaSefaz;
using zvtest::LerTexto;
using zvtest::PastaTemporaria;
using zvtest::SimuladorSefaz;

namespace fs = std::filesystem;

namespace {

std::string Docs(const std::string& nome) {
  return zvtest::PastaFonte() + "/docs/" + nome;
}

// The rows of the table under "## Examples run by the tests": command line and message.
std::vector<std::pair<std::vector<std::string>, std::string>> ExemplosDaLinhaDeResultado() {
  std::istringstream in(LerTexto(Docs("linha-resultado.md")));
  std::vector<std::pair<std::vector<std::string>, std::string>> exemplos;
  bool naTabela = false;
  const std::regex linha(R"(^\| `zevuvar ([^`]*)` \| `([^`]*)` \|$)");
  for (std::string l; std::getline(in, l);) {
    if (zv::ComecaCom(l, "## ")) naTabela = l == "## Examples run by the tests";
    std::smatch m;
    if (!naTabela || !std::regex_match(l, m, linha)) continue;
    std::vector<std::string> argumentos;
    std::istringstream partes(m[1].str());
    for (std::string a; partes >> a;)
      argumentos.push_back(zv::ComecaCom(a, "exemplos/") ? Docs(a) : a);
    exemplos.emplace_back(argumentos, m[2].str());
  }
  return exemplos;
}

std::string TextoDoPdf(const std::string& pdf) {
  const std::string bruto =
      zvtest::Executar({"/usr/bin/pdftotext", "-enc", "UTF-8", "-raw", pdf, "-"}).saida;
  return std::regex_replace(bruto, std::regex("\\s+"), " ");
}

}  // namespace

TEST(Documentacao, LinhaDeResultadoDeExemploTemAsColunasDescritas) {
  const std::string pagina = LerTexto(Docs("linha-resultado.md"));
  const std::size_t de = pagina.find("```text\n[") + 8;
  const std::string linha = pagina.substr(de, pagina.find('\n', de) - de);
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), "EMITIRCT");
  EXPECT_EQ(InstanciaSefaz::Chave(linha).size(), 44u);
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e");
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 184, 18), "0");
  EXPECT_EQ(InstanciaSefaz::Protocolo(linha).size(), 15u);
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 222, 19), "31/12/2027 23:59:59");
}

TEST(Documentacao, ExemplosDaLinhaDeResultadoECartaDeCorrecao) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const auto exemplos = ExemplosDaLinhaDeResultado();
  ASSERT_FALSE(exemplos.empty());
  std::string chave;
  for (const auto& [argumentos, mensagem] : exemplos) {
    // A word that is not a command reads no configuration: its line goes to the console.
    fs::remove(inst.Arquivo("saida.txt"));
    const std::string console = inst.Rodar(argumentos).saida;
    const std::string linha = fs::exists(inst.Arquivo("saida.txt"))
                                  ? inst.Resultado()
                                  : console.substr(console.find("\n[") + 1);
    EXPECT_EQ(InstanciaSefaz::Mensagem(linha), mensagem) << argumentos.front() << "\n" << linha;
    if (argumentos.front() == "/EMITIRCT") chave = InstanciaSefaz::Chave(linha);
  }
  ASSERT_EQ(chave.size(), 44u) << "the table must hold the emission of the complete example";

  // The correction letter of docs/exemplos, registered and printed again.
  const std::string cteXml = inst.Arquivo("autorizados/" + chave + "-cte.xml");
  inst.Rodar({"/EMITIRCC", chave, Docs("exemplos/carta-correcao.xml"), "1", cteXml});
  std::string linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "135-Evento registrado e vinculado a CT-e") << linha;
  const std::string pdf = inst.Arquivo("pdf/" + chave + "_CC1.pdf");
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_NE(TextoDoPdf(pdf).find("PRESTAÇÃO DE SERVIÇO DE TRANSPORTE"), std::string::npos);

  // The authority's answer to the letter, wherever the run kept it.
  std::string evento;
  for (const auto& e : fs::recursive_directory_iterator(inst.Pasta())) {
    if (!e.is_regular_file() || e.path().extension() != ".xml") continue;
    const std::string texto = LerTexto(e.path().string());
    if (texto.find("retEventoCTe") != std::string::npos &&
        texto.find("<tpEvento>110110</tpEvento>") != std::string::npos &&
        texto.find("<cStat>135</cStat>") != std::string::npos)
      evento = e.path().string();
  }
  ASSERT_FALSE(evento.empty());
  fs::remove(pdf);
  inst.Rodar({"/GERARDACCE", Docs("exemplos/carta-correcao.xml"), cteXml, evento});
  linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "OK-DACCe gerada com sucesso") << linha;
  EXPECT_TRUE(fs::exists(pdf));
}

TEST(Documentacao, ProjetoDeRelatorioMinimoImprimeODACTE) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz, "[Geral]\nRAV_DACTE=" + Docs("exemplos/projeto-minimo.rav") + "\n");
  inst.Rodar({"/EMITIRCT", Docs("exemplos/cte-rodoviario.txt")});
  const std::string linha = inst.Resultado();
  ASSERT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e") << linha;
  const std::string texto =
      TextoDoPdf(inst.Arquivo("pdf/" + InstanciaSefaz::Chave(linha) + ".pdf"));
  EXPECT_NE(texto.find("DACTE 1520"), std::string::npos) << texto;
  EXPECT_NE(texto.find("EMPRESA TESTE LTDA"), std::string::npos) << texto;
  EXPECT_NE(texto.find("1.850,00"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Folha 1 de 1"), std::string::npos) << texto;
}

TEST(Documentacao, FalhaDeEmailVaiParaOArquivoErr) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  // Nothing listens on port 1 of the loopback.
  InstanciaSefaz inst(sefaz, "[Email]\nHost=127.0.0.1\nPort=1\nSSL=N\nTLS=N\nEmail=cte@t.test\n");
  inst.Rodar({"/EMITIRCT", Docs("exemplos/cte-rodoviario.txt"), "-EMAIL", "a@cliente.test"});
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()), "100-Autorizado o uso do CT-e");
  EXPECT_TRUE(fs::exists(inst.Arquivo("saida.err")));
}

// What docs/linha-resultado.md and the README say of a cancelled CT-e, of the print's line and
// of the configuration template, as the program does it.
TEST(Documentacao, CanceladoImpressaoEModeloComoDescritos) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const std::string pagina = LerTexto(Docs("linha-resultado.md"));
  const std::string cancelado = "135-Evento [de cancelamento] registrado e vinculado a CT-e";
  ASSERT_NE(pagina.find("`" + cancelado + "` (cancelled, with the\n     authorisation protocol"),
            std::string::npos);

  inst.Rodar({"/EMITIRCT", Docs("exemplos/cte-rodoviario.txt")});
  std::string linha = inst.Resultado();
  const std::string chave = InstanciaSefaz::Chave(linha);
  const std::string autorizacao = InstanciaSefaz::Protocolo(linha);
  inst.Rodar({"/CANCELARCT", chave, autorizacao, "Erro na digitacao do tomador do servico"});
  const std::string cancelamento = InstanciaSefaz::Protocolo(inst.Resultado());
  ASSERT_EQ(cancelamento.size(), 15u) << inst.Resultado();
  // The registered cancellation kept as KEY-can.xml beside the authorised CT-e.
  const std::string can = LerTexto(inst.Arquivo("autorizados/" + chave + "-can.xml"));
  EXPECT_NE(can.find("<procEventoCTe"), std::string::npos);
  EXPECT_NE(can.find("<nProt>" + cancelamento + "</nProt>"), std::string::npos);

  inst.Rodar({"/CONSULTARCT", chave});
  linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Chave(linha), chave);
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), cancelado) << linha;
  EXPECT_EQ(InstanciaSefaz::Protocolo(linha), autorizacao) << linha;

  // The print's line has no key: the key is in the PDF's name.
  inst.Rodar({"/GERARDACTE", inst.Arquivo("autorizados/" + chave + "-cte.xml")});
  linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Chave(linha), "") << linha;
  EXPECT_TRUE(fs::exists(inst.Arquivo("pdf/" + chave + ".pdf")));

  // The template's ArquivoLOG is present and empty (the console), as the README's table says.
  const std::string readme = LerTexto(zvtest::PastaFonte() + "/README.md");
  ASSERT_NE(readme.find("the `/GERARCONFIG` template writes it empty"), std::string::npos);
  zvtest::Instancia vazia;
  vazia.Rodar({"/GERARCONFIG"});
  const std::string ini = LerTexto(vazia.Ini());
  EXPECT_TRUE(ini.find("ArquivoLOG=\r\n") != std::string::npos ||
              ini.find("ArquivoLOG=\n") != std::string::npos)
      << ini;
}
