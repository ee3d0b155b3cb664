#include "platform/arquivo_entrada.h"

#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/texto.h"

namespace zv {

namespace {

// Where the first byte that is not part of a valid UTF-8 sequence lies, and whether any valid
// multi-byte sequence was seen at all.
struct TAnaliseUtf8 {
  bool temMultibyte = false;
  bool temInvalido = false;
  std::size_t linha = 1, coluna = 1;  // of the first invalid byte
};

// Length of the multi-byte sequence a lead byte announces (0 for a byte that cannot lead one).
std::size_t TamanhoAnunciado(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

TAnaliseUtf8 AnalisarUtf8(std::string_view s) {
  TAnaliseUtf8 a;
  std::size_t linha = 1, coluna = 1;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 1;
    if (c >= 0x80) {
      n = TamanhoAnunciado(c);
      if (n == 0 || i + n > s.size() || !Utf8Valido(s.substr(i, n))) {
        if (!a.temInvalido) a = {a.temMultibyte, true, linha, coluna};
        n = 1;
      } else {
        a.temMultibyte = true;
      }
    }
    if (c == '\n') {
      ++linha;
      coluna = 1;
    } else {
      ++coluna;
    }
    i += n;
  }
  return a;
}

}  // namespace

std::string LerArquivoEntrada(const std::string& caminho) {
  std::string conteudo;
  std::uintmax_t tamanho = 0;
  switch (LerArquivoAte(caminho, kTamanhoMaximoEntrada, conteudo, tamanho)) {
    case TLeituraLimitada::Lida:
      return conteudo;
    case TLeituraLimitada::Excede:
      throw Erro("Arquivo " + caminho + " com " + std::to_string(tamanho) +
                 " bytes excede o limite de " + std::to_string(kTamanhoMaximoEntrada / 1024) +
                 " KB para arquivos de entrada");
    case TLeituraLimitada::Ilegivel:
      break;
  }
  throw Erro("Não foi possível abrir o arquivo: " + caminho);
}

std::string TextoEntradaParaUtf8(std::string_view bytes) {
  if (Utf8Valido(bytes)) return std::string(bytes);
  const TAnaliseUtf8 a = AnalisarUtf8(bytes);
  if (a.temMultibyte)
    throw Erro("Arquivo com codificação mista: byte inválido em UTF-8 na linha " +
               std::to_string(a.linha) + ", coluna " + std::to_string(a.coluna));
  return Cp1252ParaUtf8(bytes);
}

std::string_view SemMarcaDeOrdem(std::string_view conteudo) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (conteudo.substr(0, kBom.size()) == kBom) conteudo.remove_prefix(kBom.size());
  return conteudo;
}

}  // namespace zv
