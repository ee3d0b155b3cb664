// The simulator checks identifiers with its own code, written from the manual; where the
// program checks the same identifier before sending, both must agree, or the program would send
// what the authority refuses (or refuse what it takes). The simulator's sources also stay apart
// from the program's document, web-service and front-end code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "chave_cte.h"
#include "document/auxiliar.h"
#include "document/chave_acesso.h"
#include "identificacao.h"
#include "support/cte_exemplo.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::string ComDigito(std::string corpo) {
  int digito = 0;
  zv::CalcularDVChave(digito, corpo);
  return corpo + std::to_string(digito);
}

TEST(SimuladorIndependente, ChaveCNPJECPFConferemComOPrograma) {
  const std::string numerica = zvtest::ChaveExemplo(57, 1234);
  const std::string corpo =
      "57"
      "001"
      "000001234"
      "1"
      "00001234";  // model to cCT
  const std::string alfanumerica = ComDigito(
      "352607"
      "12ABC34501DE35" +
      corpo);
  std::vector<std::string> chaves = {numerica, alfanumerica};
  for (std::string chave : {numerica, alfanumerica}) {
    chave.back() = chave.back() == '9' ? '0' : chave.back() + 1;  // check digit off by one
    chaves.push_back(chave);
  }
  chaves.push_back(numerica.substr(0, 43));  // too short
  chaves.push_back(
      ComDigito("35A607"
                "11444777000161" +
                corpo));  // letter in the date
  chaves.push_back(
      ComDigito("352607"
                "11444777000161" +
                corpo.substr(0, 22) + "Z"));  // in cCT
  for (const std::string& chave : chaves) {
    SCOPED_TRACE(chave);
    const bool simulador = chave.size() == 44 && zv::sim::CaracteresDaChave(chave) &&
                           zv::sim::DigitoDaChave(chave) == chave.back() - '0';
    EXPECT_EQ(simulador, zv::ChaveInvalida(chave).empty());
  }
  EXPECT_EQ(zv::sim::ProblemaDaChave(alfanumerica, 2026), "");

  for (const char* cnpj : {"11444777000161", "11444777000162", "12ABC34501DE35", "12ABC34501DE36",
                           "12abc34501DE35", "00000000000000", "1144477700016", "AB.CDE/0001-00"}) {
    SCOPED_TRACE(cnpj);
    EXPECT_EQ(zv::sim::CNPJValido(cnpj), zv::ConferirCNPJ(cnpj) && zv::FormaDeCNPJ(cnpj));
  }
  for (const char* cpf : {"52998224725", "52998224724", "5299822472", "5299822472X"}) {
    SCOPED_TRACE(cpf);
    EXPECT_EQ(zv::sim::CPFValido(cpf), zv::ValidarCPF(cpf));
  }
  // A CPF of one repeated digit passes the digit rule: the authority refuses it, the program leaves
  // that to the authority.
  EXPECT_FALSE(zv::sim::CPFValido("11111111111"));
  for (int uf = 0; uf < 100; ++uf) EXPECT_EQ(zv::sim::CodigoUFValido(uf), zv::ValidarCodigoUF(uf));
  for (const char* sigla : {"SP", "RS", "DF", "EX", "XX", ""})
    EXPECT_EQ(zv::sim::CodigoDaSigla(sigla), zv::CodigoDaUF(sigla)) << sigla;
}

// The simulator may use the platform layer and the safe XML reader, and the general schema and
// signature checks; its reform rules are the one part still reading the document model.
TEST(SimuladorIndependente, NaoIncluiORestanteDoPrograma) {
  const std::regex inclusao(R"re(#include "([a-z]+)/([a-z_]+\.h)")re");
  const std::vector<std::string> permitidos = {
      "security/xml_seguro.h", "security/validacao_schema.h", "security/verificacao_assinatura.h"};
  int arquivos = 0;
  for (const auto& entrada : fs::directory_iterator(zvtest::PastaFonte() + "/tools/sefaz-sim")) {
    const std::string nome = entrada.path().filename().string();
    if (nome.rfind("regras_reforma.", 0) == 0 || nome == "CMakeLists.txt") continue;
    ++arquivos;
    std::ifstream arquivo(entrada.path());
    std::stringstream texto;
    texto << arquivo.rdbuf();
    const std::string conteudo = texto.str();
    for (std::sregex_iterator it(conteudo.begin(), conteudo.end(), inclusao), fim; it != fim;
         ++it) {
      const std::string cabecalho = (*it)[1].str() + "/" + (*it)[2].str();
      const bool permitido =
          (*it)[1] == "platform" ||
          std::find(permitidos.begin(), permitidos.end(), cabecalho) != permitidos.end();
      EXPECT_TRUE(permitido) << nome << " inclui " << cabecalho;
    }
  }
  EXPECT_GT(arquivos, 10);
}

}  // namespace
