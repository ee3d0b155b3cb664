#include <gtest/gtest.h>

#include <filesystem>

#include "support/pki.h"
#include "support/test_support.h"

using zvtest::Instancia;
using zvtest::LerTexto;

namespace {

// The result line's message column (offset 83), trimmed on the right.
std::string Mensagem(const std::string& linha) {
  if (linha.size() < 83) return "";
  std::string m = linha.substr(83, 100);
  while (!m.empty() && m.back() == ' ') m.pop_back();
  return m;
}

std::string PrimeiraLinhaResultado(const std::string& saida) {
  const std::size_t p = saida.find("\n[");
  if (p == std::string::npos) return "";
  return saida.substr(p + 1, saida.find('\n', p + 1) - p - 1);
}

}  // namespace

TEST(Comandos, VersaoNoConsole) {
  Instancia inst;
  const auto r = inst.Rodar({"/versao", "-AS", inst.Arquivo("x.txt")});
  EXPECT_EQ(r.codigo, 0);
  const std::string linha = PrimeiraLinhaResultado(r.saida);
  EXPECT_EQ(linha.substr(22, 15), "VERSAO         ");
  EXPECT_EQ(Mensagem(linha), "4.0.2");
  EXPECT_FALSE(std::filesystem::exists(inst.Arquivo("x.txt")));
}

TEST(Comandos, SemParametros) {
  Instancia inst;
  const auto r = inst.Rodar({});
  EXPECT_EQ(r.codigo, 0);
  EXPECT_NE(r.saida.find("Nenhum parametro foi informado!\n"), std::string::npos);
}

TEST(Comandos, PalavraDesconhecida) {
  Instancia inst;
  const std::string saida = inst.Arquivo("res/saida.txt");
  const auto r = inst.Rodar({" /xpto ", "", "-AS", saida});
  EXPECT_EQ(r.codigo, 0);
  const std::string arquivo = LerTexto(saida);
  EXPECT_EQ(Mensagem(arquivo), "/XPTO: o comando informado e invalido");
  EXPECT_EQ(arquivo.substr(22, 15), "/xpto          ");
  // The log path is empty for a word that reads no configuration: the copy goes to the console.
  EXPECT_EQ(Mensagem(PrimeiraLinhaResultado(r.saida)), "/XPTO: o comando informado e invalido");
}

TEST(Comandos, ConfiguracaoAusente) {
  Instancia inst;
  const auto r = inst.Rodar({"/emitirct", "x.txt", "-AS", inst.Arquivo("s.txt")});
  const std::string linha = PrimeiraLinhaResultado(r.saida);
  EXPECT_EQ(Mensagem(linha),
            "Arquivo de configuracao nao existe. Para cria-lo, execute a opcao /GERARCONFIG");
  EXPECT_EQ(linha.substr(22, 15), "emitirct       ");
  // The caller waiting on its "-AS" file gets the line there too.
  EXPECT_EQ(Mensagem(LerTexto(inst.Arquivo("s.txt"))),
            "Arquivo de configuracao nao existe. Para cria-lo, execute a opcao /GERARCONFIG");
}

TEST(Comandos, GerarConfigEModeloVazioFalha) {
  Instancia inst;
  auto r = inst.Rodar({"/gerarconfig"});
  EXPECT_EQ(Mensagem(PrimeiraLinhaResultado(r.saida)),
            "OK -Arquivo de configuracao gerado com sucesso");
  EXPECT_TRUE(std::filesystem::exists(inst.Ini()));
  // A fresh template has no folders: any configured command fails on them.
  r = inst.Rodar({"/status"});
  EXPECT_EQ(Mensagem(PrimeiraLinhaResultado(r.saida)),
            "Não foi possível criar a pasta \"\" (chave PathSalvarPDF vazia): Unable to create "
            "directory");
}

TEST(Comandos, CertificadoAusenteOuEncontrado) {
  const auto& pki = zvtest::Pki();
  Instancia inst;
  std::filesystem::create_directory(inst.Arquivo("vazio"));
  inst.GravarIniBasico("[Certificado]\nCaminho=" + inst.Arquivo("vazio") +
                       "\n[Emitente]\nCNPJ=11222333000181\n");
  auto r = inst.Rodar({"/STATUS"}, {"ZEVUVAR_CERT_SENHA=" + pki.senha});
  // The fixed text, then the cause (cut at the message column's 100 characters).
  const std::string esperado =
      "ERR-Erro ao buscar a data de expiracao do certificado! Nenhum certificado digital (.pfx, "
      ".p12) na pa";
  EXPECT_EQ(Mensagem(LerTexto(inst.Arquivo("saida.txt"))), esperado);
  EXPECT_EQ(Mensagem(LerTexto(inst.Arquivo("zevuvar.log"))), esperado);
}

// The result file is rewritten: it may never name a file the program runs from. The refusal
// goes to the console and the log, and the file is left as it was.
TEST(Comandos, ArquivoDeSaidaDoProprioProgramaRecusado) {
  namespace fs = std::filesystem;
  Instancia inst;
  inst.GravarIniBasico();
  fs::create_directory(inst.Arquivo("Certificados"));
  zvtest::GravarTexto(inst.Arquivo("Certificados/empresa.pfx"), "certificado");
  zvtest::GravarTexto(inst.Arquivo("webservices.ini"), "[Geral]\n");
  // A copy of the report folder, so that nothing of the build is at stake.
  fs::remove(inst.Arquivo("Report"));
  fs::copy(zvtest::PastaBin() + "/Report", inst.Arquivo("Report"), fs::copy_options::recursive);
  fs::create_symlink(inst.Ini(), inst.Arquivo("atalho.txt"));
  fs::create_hard_link(inst.Ini(), inst.Arquivo("ligacao.txt"));
  inst.Rodar({"/STATUS"});
  const std::string logAntes = LerTexto(inst.Arquivo("zevuvar.log"));
  ASSERT_FALSE(logAntes.empty());

  const std::string casos[] = {
      "zevuvar.ini",
      inst.Ini(),
      inst.Programa(),
      inst.Arquivo("webservices.ini"),
      inst.Arquivo("Report/ConhecimentoTransporteEletronico.rav"),
      inst.Arquivo("Report/novo.txt"),
      inst.Arquivo("Certificados/empresa.pfx"),
      inst.Arquivo("Certificados/novo.txt"),
      inst.Arquivo("Schemas/novo.txt"),
      inst.Arquivo("xml/../Report/../zevuvar.ini"),
      inst.Arquivo("atalho.txt"),
      inst.Arquivo("ligacao.txt"),
      inst.Arquivo("zevuvar.log"),
  };
  for (const std::string& caso : casos) {
    SCOPED_TRACE(caso);
    const std::string alvo = caso.front() == '/' ? caso : inst.Arquivo(caso);
    const bool existia = fs::exists(alvo);
    const std::string antes = existia ? LerTexto(alvo) : "";
    const auto r = inst.Rodar({"/STATUS", "", "-AS", caso});
    EXPECT_EQ(fs::exists(alvo), existia);
    if (existia && alvo != inst.Arquivo("zevuvar.log")) {
      EXPECT_EQ(LerTexto(alvo), antes);
    }
    const std::string linha = PrimeiraLinhaResultado(r.saida);
    EXPECT_EQ(Mensagem(linha).rfind("ERR-Arquivo de saída recusado: ", 0), 0u) << r.saida;
  }
  // The log kept every earlier line and got one refusal per case.
  const std::string log = LerTexto(inst.Arquivo("zevuvar.log"));
  EXPECT_EQ(log.substr(0, logAntes.size()), logAntes);
  EXPECT_NE(log.find("ERR-Arquivo de saída recusado: zevuvar.ini é a configuração do programa"),
            std::string::npos)
      << log;

  // Any other file is the caller's to choose.
  inst.Rodar({"/STATUS", "", "-AS", "resultado.txt"});
  EXPECT_TRUE(fs::exists(inst.Arquivo("resultado.txt")));
}
