/*
 * SepararLinhas cuts the text at CR LF, LF or CR. QuebrarTexto fills each of those paragraphs
 * greedily, word by word, testing every candidate line with the caller's measure. A word too wide
 * on its own goes to PartirPalavra, which cuts it into the longest prefixes that fit.
 */
#include "printing/quebra_texto.h"

namespace zv {

std::vector<std::string> SepararLinhas(std::string_view texto) {
  // Starting with one empty line means an empty text gives one empty line, and a trailing break
  // gives an empty last line.
  std::vector<std::string> linhas(1);
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
      linhas.emplace_back();
    } else {
      linhas.back() += c;
    }
  }
  return linhas;
}

namespace {

// Moves to `saida` the longest heads of `palavra` that fit, leaving in it the last piece.
void PartirPalavra(std::string& palavra, double largura, const TMedidaTexto& medir,
                   std::vector<std::string>& saida) {
  // A one-character piece is never cut, even when it is wider than the box.
  while (palavra.size() > 1 && medir(palavra) > largura) {
    // Each cut takes at least one character, so the loop always shortens the word.
    std::size_t cabe = 1;
    while (cabe + 1 < palavra.size() &&
           medir(std::string_view(palavra).substr(0, cabe + 1)) <= largura)
      ++cabe;
    saida.push_back(palavra.substr(0, cabe));
    palavra.erase(0, cabe);
  }
}

}  // namespace

std::vector<std::string> QuebrarTexto(std::string_view texto, double largura,
                                      const TMedidaTexto& medir) {
  std::vector<std::string> saida;
  for (const std::string& paragrafo : SepararLinhas(texto)) {
    std::string linha;
    std::size_t i = 0;
    bool primeira = true;
    // Using <= runs the loop once for an empty paragraph and once for the word after the last
    // blank; consecutive blanks yield empty words, kept as extra spaces.
    while (i <= paragrafo.size()) {
      std::size_t fim = paragrafo.find(' ', i);
      if (fim == std::string::npos) fim = paragrafo.size();
      std::string palavra = paragrafo.substr(i, fim - i);
      i = fim + 1;
      std::string candidata = primeira ? palavra : linha + " " + palavra;
      primeira = false;
      if (medir(candidata) <= largura) {
        linha = std::move(candidata);
        continue;
      }
      if (!linha.empty()) saida.push_back(linha);
      PartirPalavra(palavra, largura, medir, saida);
      // What is left of a cut word starts the next line.
      linha = std::move(palavra);
    }
    saida.push_back(linha);
  }
  return saida;
}

}  // namespace zv
