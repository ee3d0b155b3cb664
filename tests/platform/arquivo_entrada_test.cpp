// Files handed in by the caller: one encoding rule and a size cap checked before reading.
#include "platform/arquivo_entrada.h"

#include <gtest/gtest.h>

#include "platform/erro.h"
#include "support/test_support.h"

using namespace zv;

namespace {

std::string Recusa(std::string_view bytes) {
  try {
    TextoEntradaParaUtf8(bytes);
  } catch (const Erro& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(ArquivoEntrada, Utf8Windows1252OuRecusa) {
  // UTF-8 is kept; text without a single valid multi-byte sequence is Windows-1252.
  EXPECT_EQ(TextoEntradaParaUtf8("BOT\xC3\x82NICO"), "BOTÂNICO");
  EXPECT_EQ(TextoEntradaParaUtf8("BOT\xC2NICO \x80"), "BOTÂNICO €");
  EXPECT_EQ(TextoEntradaParaUtf8("A\xC3 B"), "AÃ B");  // a lead byte without its follower
  // Valid multi-byte sequences and a stray byte: no guess, the first bad byte is named.
  EXPECT_EQ(Recusa("linha 1 \xC3\xA7\r\nBOT\xC2NICO"),
            "Arquivo com codificação mista: byte inválido em UTF-8 na linha 2, coluna 4");
  EXPECT_EQ(Recusa("\xE7\xE3o\n\xC3\xA7"),
            "Arquivo com codificação mista: byte inválido em UTF-8 na linha 1, coluna 1");
  // Columns count characters, not bytes.
  EXPECT_EQ(Recusa("\xC3\xA7\xC3\xA7\xFF"),
            "Arquivo com codificação mista: byte inválido em UTF-8 na linha 1, coluna 3");
  EXPECT_EQ(Recusa("ok \xED\xA0\x80 \xC3\xA7"),  // a surrogate is no valid sequence
            "Arquivo com codificação mista: byte inválido em UTF-8 na linha 1, coluna 4");
}

TEST(ArquivoEntrada, TamanhoLimitadoAntesDeLer) {
  zvtest::PastaTemporaria pasta;
  const std::string limite = pasta.Arquivo("limite.xml");
  const std::string acima = pasta.Arquivo("acima.xml");
  zvtest::GravarTexto(limite, std::string(kTamanhoMaximoEntrada, 'a'));
  zvtest::GravarTexto(acima, std::string(kTamanhoMaximoEntrada + 1, 'a'));
  EXPECT_EQ(LerArquivoEntrada(limite).size(), kTamanhoMaximoEntrada);
  try {
    LerArquivoEntrada(acima);
    FAIL() << "accepted";
  } catch (const Erro& e) {
    EXPECT_EQ(std::string(e.what()), "Arquivo " + acima + " com 614401 bytes excede o limite de " +
                                         "600 KB para arquivos de entrada");
  }
  EXPECT_THROW(LerArquivoEntrada(pasta.Arquivo("nao_existe.xml")), Erro);
}
