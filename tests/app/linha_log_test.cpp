/*
 * Checks the log text that MontarLinhaLog builds from a column list and a moment, and the two
 * writers and the return formatter that go with it. Each layout test splits the built text at '\n'
 * and reads fields at fixed offsets: the bracketed stamp, then the operation, key, message and
 * later columns, each column followed by one blank. Other tests cover overlong values, line
 * breaks, the message's continuation lines and its "^p" extra line. GravarLinhaLog,
 * GravarArquivoSaida and MontarRetorno are exercised directly.
 */
#include "app/linha_log.h"

#include <gtest/gtest.h>

#include "platform/data_hora.h"
#include "platform/erro.h"
#include "support/test_support.h"

using namespace zv;

namespace {

// A fixed moment keeps the 21-character bracketed stamp identical in every run, so every column
// offset can be asserted exactly.
const double kMomento = CodificarData(2026, 3, 4) + CodificarHora(5, 6, 7);

// Only text ended by '\n' is kept and any '\r' stays in the piece, so a built line without its
// final newline would be lost and the size checks would fail.
std::vector<std::string> Linhas(const std::string& texto) {
  std::vector<std::string> r;
  std::size_t i = 0, p;
  while ((p = texto.find('\n', i)) != std::string::npos) {
    r.push_back(texto.substr(i, p - i));
    i = p + 1;
  }
  return r;
}

}  // namespace

TEST(LinhaLog, ColunasFixas) {
  const std::string chave(44, '1');
  const auto linhas = Linhas(MontarLinhaLog({"EMITIRCT", chave, "100-Autorizado o uso do CT-e", "0",
                                             "135260000000001", "01/01/2027 10:00:00", "", ""},
                                            kMomento));
  ASSERT_EQ(linhas.size(), 1u);
  const std::string& l = linhas[0];
  // Columns start at 0, 22, 38, 83, 184, 203 and 222; for example the message starts at 83 and is
  // 100 wide, so 183 is the blank before the column at 184.
  EXPECT_EQ(l.substr(0, 21), "[04/03/2026 05:06:07]");
  EXPECT_EQ(l.substr(22, 15), "EMITIRCT       ");
  EXPECT_EQ(l.substr(38, 44), chave);
  EXPECT_EQ(l.substr(83, 100), "100-Autorizado o uso do CT-e" + std::string(72, ' '));
  EXPECT_EQ(l.substr(184, 18), "0" + std::string(17, ' '));
  EXPECT_EQ(l.substr(203, 18), "135260000000001   ");
  // A value longer than its column is written whole.
  EXPECT_EQ(l.substr(222, 20), "01/01/2027 10:00:00 ");
  // The 262 characters are the 222 before this column, its whole 19-character value, a blank and
  // 20 more for the empty columns after it; no '\r' is counted.
  EXPECT_EQ(l.size(), 222u + 19 + 1 + 19 + 1);
}

TEST(LinhaLog, ValoresLongosOuComQuebrasNaoMovemColunas) {
  const std::string longo(60, '9');
  const struct Caso {
    const char* nome;
    ColunasLinhaLog colunas;
  } casos[] = {
      {"chave", {"CONSULTAR", longo, "msg", "", "", "", "", ""}},
      {"coluna 5", {"EMITIRCT", "", "msg", longo, "", "", "", ""}},
      {"protocolo", {"EMITIRCT", "", "msg", "", longo, "", "", ""}},
      {"validade", {"EMITIRCT", "", "msg", "", "", longo, "", ""}},
      {"reserva", {"EMITIRCT", "", "msg", "", "", "", longo, ""}},
      {"quebra na chave", {"CONSULTAR", "12\r\n34", "msg", "", "", "", "", ""}},
      {"quebra na operacao", {"EMI\nTIR", "", "msg", "", "", "", "", ""}},
      {"quebra no protocolo", {"EMITIRCT", "", "msg", "", "1\n2", "", "", ""}},
      {"quebra na ultima", {"EMITIRCT", "", "msg", "", "", "", "", "a\nb\fc"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto linhas = Linhas(MontarLinhaLog(c.colunas, kMomento));
    ASSERT_EQ(linhas.size(), 1u);
    const std::string& l = linhas[0];
    // With 60 characters in the key column, the blank at 82 before "msg" shows the key was cut to
    // its 44 places.
    EXPECT_EQ(l.substr(82, 4), " msg");
    EXPECT_EQ(l.substr(183, 1), " ");
    EXPECT_EQ(l.substr(202, 1), " ");
    EXPECT_EQ(l.substr(221, 1), " ");
    // The line stays within 267 characters, so no 60-character value here is written in full.
    EXPECT_LE(l.size(), 222u + 19 + 1 + 19 + 1 + 5);
    EXPECT_EQ(l.find_first_of("\r\f\v"), std::string::npos);
  }
}

TEST(LinhaLog, OperacaoCortadaEMensagemLimpa) {
  const auto linhas = Linhas(MontarLinhaLog(
      {"CONSULTARCADASTRO", "", "erro\r\nna  linha\nseguinte\rfim", "", "", "", "", ""}, kMomento));
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].substr(22, 15), "CONSULTARCADAST");
  // CR, LF and CRLF each become one blank and runs of blanks shrink to one, as in "na  linha"
  // becoming "na linha".
  EXPECT_EQ(linhas[0].substr(83, 30), "erro na linha seguinte fim    ");
}

TEST(LinhaLog, MensagemLongaEmContinuacoes) {
  std::string msg;
  for (int i = 0; i < 250; ++i) msg += static_cast<char>('a' + i % 26);
  const auto linhas = Linhas(MontarLinhaLog({"STATUS", "", msg, "", "", "", "", ""}, kMomento));
  // 250 characters split as 100, 100 and 50. Each continuation line is 83 blanks and the next
  // slice, and the last one is padded to the full 100.
  ASSERT_EQ(linhas.size(), 3u);
  EXPECT_EQ(linhas[0].substr(83, 100), msg.substr(0, 100));
  EXPECT_EQ(linhas[1], std::string(83, ' ') + msg.substr(100, 100));
  EXPECT_EQ(linhas[2], std::string(83, ' ') + msg.substr(200, 50) + std::string(50, ' '));
}

TEST(LinhaLog, LinhaExtraDepoisDeCircunflexoP) {
  std::string antes(120, 'x');
  const auto linhas = Linhas(MontarLinhaLog(
      {"EMITIRCC", "", antes + "^p  texto  livre\tsem limpeza", "", "", "", "", ""}, kMomento));
  // The extra line comes right after the first line, before the continuation of the 120 characters
  // that came before "^p".
  ASSERT_EQ(linhas.size(), 3u);
  // The extra line keeps its text, control characters blanked, and starts with one blank: a
  // text of the outcome, never a line of its own.
  EXPECT_EQ(linhas[1], " texto  livre sem limpeza");
  EXPECT_EQ(linhas[2], std::string(83, ' ') + std::string(20, 'x') + std::string(80, ' '));
}

// Whatever the texts hold, only the first line starts at the line's start: a reason or a notice
// with line breaks cannot write a line that looks like another outcome.
TEST(LinhaLog, NenhumTextoComecaUmaLinha) {
  const std::string forjada = "[10/12/2026 10:00:00] EMITIRCT        100-Autorizado";
  const auto linhas = Linhas(
      MontarLinhaLog({"STATUS", "", "107-Servico\r\n" + forjada + "^p\n" + forjada + "\r" + forjada,
                      "", "", "", "", ""},
                     kMomento));
  // The whole message before "^p" fits in one line, and the '\n' and '\r' after it add no lines.
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[1].front(), ' ');
  for (const std::string& l : linhas)
    for (char c : l) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << l;
}

TEST(LinhaLog, MensagemContaCaracteresNaoBytes) {
  const auto linhas =
      Linhas(MontarLinhaLog({"STATUS", "", "UF inválida", "", "", "", "", ""}, kMomento));
  // "UF inválida" has 11 characters but 12 bytes, so the padding is 100 - 11 = 89 blanks.
  EXPECT_EQ(linhas[0].substr(83, 12 + 89), "UF inválida" + std::string(89, ' '));
}

TEST(LinhaLog, ArquivosPastaEAnexar) {
  zvtest::PastaTemporaria tmp;
  const std::string arq = tmp.Arquivo("nova/saida.txt");
  GravarLinhaLog(arq, "STATUS", "", "um", "", "", "", 1);
  GravarLinhaLog(arq, "STATUS", "", "dois", "", "", "", 1);
  std::string texto = zvtest::LerTexto(arq);
  EXPECT_NE(texto.find("um"), std::string::npos);
  EXPECT_NE(texto.find("dois"), std::string::npos);
  EXPECT_NE(texto.find("\r\n"), std::string::npos);
  // With 1 the line was appended; with 0 the file is replaced, so "um" is gone.
  GravarLinhaLog(arq, "STATUS", "", "tres", "", "", "", 0);
  texto = zvtest::LerTexto(arq);
  EXPECT_EQ(texto.find("um"), std::string::npos);
  const std::string fundo = tmp.Arquivo("a/b/saida.txt");
  try {
    GravarLinhaLog(fundo, "STATUS", "", "x", "", "", "", 0);
    FAIL();
  } catch (const Erro& e) {
    EXPECT_EQ(std::string(e.what()), "Erro ao criar o arquivo: " + fundo);
  }
}

TEST(LinhaLog, ArquivoSaida) {
  zvtest::PastaTemporaria tmp;
  const std::string arq = tmp.Arquivo("e/x.err");
  GravarArquivoSaida(arq, "primeiro");
  GravarArquivoSaida(arq, "segundo");
  // Each write replaces the whole file and ends the text with CRLF.
  EXPECT_EQ(zvtest::LerTexto(arq), "segundo\r\n");
  EXPECT_THROW(GravarArquivoSaida(tmp.Arquivo("a/b/c.err"), "x"), Erro);
}

TEST(MontarRetorno, Casos) {
  EXPECT_EQ(MontarRetorno("107", "Servico em Operacao"), "107-Servico em Operacao");
  // A leading copy of the code and its separator (" : ", " - " or "-") is dropped before code and
  // "-" are joined, and double blanks shrink to one.
  EXPECT_EQ(MontarRetorno("225", "225 : Rejeicao:  Falha no Schema"),
            "225-Rejeicao: Falha no Schema");
  EXPECT_EQ(MontarRetorno("100", "100 - Autorizado"), "100-Autorizado");
  EXPECT_EQ(MontarRetorno("100", "100-Autorizado"), "100-Autorizado");
  // Codes of four digits (from NT 2025.001 v1.11a).
  EXPECT_EQ(MontarRetorno("1234", "1234 - Rejeicao: Teste"), "1234-Rejeicao: Teste");
  EXPECT_EQ(MontarRetorno("1234", "Rejeicao: Teste"), "1234-Rejeicao: Teste");
  // "1234" is not taken as a repeat of "123", so the message keeps it.
  EXPECT_EQ(MontarRetorno("123", "1234 itens"), "123-1234 itens");
}
