/*
 * Reads a delimited table in one pass. All field text goes into a single string, dados_, and each
 * field is stored as a 32-bit offset and length into it. linhas_ holds the first field of each
 * record, header first, and ends with one extra entry past the last field. Campo and Coluna
 * therefore find a record's fields between two consecutive entries. The parse keeps a
 * quoted/unquoted state and closes fields at separators and records at LF.
 */
#include "platform/csv.h"

#include <algorithm>
#include <cstdint>

#include "platform/erro.h"

namespace zv {

TTabelaCSV TTabelaCSV::Ler(std::string_view texto, char separador,
                           const std::vector<std::string_view>& colunas) {
  // A UTF-8 byte order mark is skipped.
  if (texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
  // Offsets and lengths are stored in 32 bits, so larger texts are refused.
  if (texto.size() > UINT32_MAX) throw Erro("Tabela CSV grande demais");
  TTabelaCSV t;
  // With a column filter, most text is dropped, so less is reserved.
  t.dados_.reserve(colunas.empty() ? texto.size() : texto.size() / 4);
  std::size_t inicioCampo = 0, camposNoRegistro = 0, camposCabecalho = 0;
  bool aspas = false, algo = false, textoNoCampo = false;
  // Which columns keep their text (all of the header's); the others are read past.
  std::vector<bool> guardar;
  bool guardarCampo = true;
  auto acrescentar = [&](std::string_view trecho) {
    if (trecho.empty()) return;
    textoNoCampo = true;
    if (guardarCampo) t.dados_.append(trecho);
  };
  auto fecharCampo = [&] {
    t.campos_.push_back({static_cast<std::uint32_t>(inicioCampo),
                         static_cast<std::uint32_t>(t.dados_.size() - inicioCampo)});
    inicioCampo = t.dados_.size();
    ++camposNoRegistro;
    textoNoCampo = false;
    // Decides for the next field: header fields are always kept, and a field past the header's
    // columns is never kept.
    guardarCampo = t.linhas_.empty() || colunas.empty() ||
                   (camposNoRegistro < guardar.size() && guardar[camposNoRegistro]);
  };
  // Blank lines are skipped; every other line is a record, the first one the header.
  auto fecharRegistro = [&] {
    // A line with no text, quote or separator is skipped. A line holding only "" still counts,
    // because the quote sets algo.
    if (algo || textoNoCampo || camposNoRegistro > 0) {
      fecharCampo();
      if (t.linhas_.empty()) {
        camposCabecalho = camposNoRegistro;
        for (std::size_t c = t.campos_.size() - camposNoRegistro; c < t.campos_.size(); ++c)
          guardar.push_back(colunas.empty() || std::find(colunas.begin(), colunas.end(),
                                                         t.Trecho(c)) != colunas.end());
      } else if (camposNoRegistro > camposCabecalho) {
        throw Erro("Tabela CSV: a linha " + std::to_string(t.linhas_.size() + 1) + " tem " +
                   std::to_string(camposNoRegistro) + " campos e o cabeçalho " +
                   std::to_string(camposCabecalho));
      }
      t.linhas_.push_back(t.campos_.size() - camposNoRegistro);
    }
    camposNoRegistro = 0;
    algo = false;
    textoNoCampo = false;
    guardarCampo = colunas.empty() || (!guardar.empty() && guardar[0]);
  };
  // Plain characters are taken in runs up to the next character that means something.
  bool especial[256] = {};
  // CR is special but handled by no branch, so outside quotes it is dropped and CR LF reads as LF;
  // inside quotes it is kept.
  for (const char c : {separador, '\n', '\r', '"'}) especial[static_cast<unsigned char>(c)] = true;
  std::size_t i = 0;
  while (i < texto.size()) {
    if (aspas) {
      const std::size_t fim = std::min(texto.find('"', i), texto.size());
      acrescentar(texto.substr(i, fim - i));
      if (fim == texto.size()) break;
      // A doubled quote inside a quoted field adds one quote and stays in the field.
      if (fim + 1 < texto.size() && texto[fim + 1] == '"') {
        acrescentar("\"");
        i = fim + 2;
      } else {
        aspas = false;
        i = fim + 1;
      }
      continue;
    }
    std::size_t fim = i;
    while (fim < texto.size() && !especial[static_cast<unsigned char>(texto[fim])]) ++fim;
    acrescentar(texto.substr(i, fim - i));
    if (fim == texto.size()) break;
    const char c = texto[fim];
    i = fim + 1;
    if (c == '"') {
      aspas = true;
      algo = true;
    } else if (c == separador) {
      fecharCampo();
      algo = true;
    } else if (c == '\n') {
      fecharRegistro();
    }
  }
  if (aspas) throw Erro("Tabela CSV com aspas não fechadas");
  fecharRegistro();
  // The extra entry closes the last record, so a table with a header always has at least two
  // entries.
  if (!t.linhas_.empty()) t.linhas_.push_back(t.campos_.size());
  return t;
}

std::string_view TTabelaCSV::Trecho(std::size_t indice) const {
  const TTrecho& c = campos_[indice];
  return std::string_view(dados_).substr(c.inicio, c.tamanho);
}

int TTabelaCSV::Coluna(std::string_view nome) const {
  if (linhas_.empty()) return -1;
  // linhas_[1] is one past the header's last field.
  for (std::size_t i = linhas_[0]; i < linhas_[1]; ++i)
    if (Trecho(i) == nome) return static_cast<int>(i - linhas_[0]);
  return -1;
}

std::string_view TTabelaCSV::Campo(std::size_t linha, int coluna) const {
  if (linha >= Linhas() || coluna < 0) return {};
  // Header "a,b" and the row "1,2" give linhas_ = {0,2,4} and Linhas() = 1. Campo(0,1) reads
  // fields 2 to 4, index 3, which is "2".
  const std::size_t inicio = linhas_[linha + 1], fim = linhas_[linha + 2];
  const std::size_t indice = inicio + static_cast<std::size_t>(coluna);
  return indice < fim ? Trecho(indice) : std::string_view();
}

}  // namespace zv
