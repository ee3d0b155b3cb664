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
  EXPECT_FALSE(std::filesystem::exists(inst.Arquivo("s.txt")));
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
