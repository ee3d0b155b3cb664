#include <gtest/gtest.h>

#include "app/comandos.h"

using namespace zv;

// An argument that spells an option is that option wherever it stands and never a positional
// value; the value after "-AS" or "-EMAIL" is taken only when it is not an option itself.
TEST(SepararOpcoes, OpcoesNuncaSaoValoresPosicionais) {
  struct Caso {
    std::vector<std::string> argumentos;  // after the program and the command word
    std::vector<std::string> posicionais;
    std::optional<std::string> saida, emails;
    char abrirPDF;
  };
  const Caso casos[] = {
      {{"CHAVE", "123", "motivo", "-AS", "r.txt"}, {"CHAVE", "123", "motivo"}, "r.txt", {}, 0},
      {{"-AS", "r.txt"}, {}, "r.txt", {}, 0},
      {{"CHAVE", "-as", "r.txt", "DADOS", "-email", "a@b", "1"},
       {"CHAVE", "DADOS", "1"},
       "r.txt",
       "a@b",
       0},
      {{"CHAVE", "-AS"}, {"CHAVE"}, {}, {}, 0},
      {{"CHAVE", "-AS", "", "X"}, {"CHAVE", "X"}, {}, {}, 0},
      {{"CHAVE", "-AS", "-EMAIL", "a@b"}, {"CHAVE"}, {}, "a@b", 0},
      {{"-ABRIRPDF=s", "CHAVE", "-abrirpdf=X"}, {"CHAVE"}, {}, {}, 'S'},
      {{"", "CHAVE", ""}, {"", "CHAVE", ""}, {}, {}, 0},
  };
  for (const Caso& c : casos) {
    TExecucao ex;
    ex.argumentos = {"zevuvar", "/CMD"};
    ex.argumentos.insert(ex.argumentos.end(), c.argumentos.begin(), c.argumentos.end());
    SepararOpcoes(ex);
    std::vector<std::string> esperado = {"zevuvar", "/CMD"};
    esperado.insert(esperado.end(), c.posicionais.begin(), c.posicionais.end());
    EXPECT_EQ(ex.argumentos, esperado);
    EXPECT_EQ(ex.Opcoes.ArquivoSaida, c.saida);
    EXPECT_EQ(ex.Opcoes.Emails, c.emails);
    EXPECT_EQ(ex.Opcoes.AbrirPDF, c.abrirPDF);
  }
}
