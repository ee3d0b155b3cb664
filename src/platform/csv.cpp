#include "platform/csv.h"

#include <algorithm>

#include "platform/erro.h"

namespace zv {

namespace {

// Every record of the text, fields unquoted; blank lines are skipped.
std::vector<std::vector<std::string>> Registros(std::string_view texto, char separador) {
  if (texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
  std::vector<std::vector<std::string>> registros;
  std::vector<std::string> atual;
  std::string campo;
  bool aspas = false, algo = false;
  auto fecharRegistro = [&] {
    if (algo || !campo.empty() || !atual.empty()) {
      atual.push_back(std::move(campo));
      registros.push_back(std::move(atual));
    }
    atual.clear();
    campo.clear();
    algo = false;
  };
  // Plain characters are taken in runs up to the next character that means something.
  bool especial[256] = {};
  for (const char c : {separador, '\n', '\r', '"'}) especial[static_cast<unsigned char>(c)] = true;
  const auto proximoEspecial = [&](std::size_t de) {
    while (de < texto.size() && !especial[static_cast<unsigned char>(texto[de])]) ++de;
    return de;
  };
  std::size_t i = 0;
  while (i < texto.size()) {
    if (aspas) {
      const std::size_t fim = std::min(texto.find('"', i), texto.size());
      campo.append(texto, i, fim - i);
      if (fim == texto.size()) break;
      if (fim + 1 < texto.size() && texto[fim + 1] == '"') {
        campo += '"';
        i = fim + 2;
      } else {
        aspas = false;
        i = fim + 1;
      }
      continue;
    }
    const std::size_t fim = proximoEspecial(i);
    campo.append(texto, i, fim - i);
    if (fim == texto.size()) break;
    const char c = texto[fim];
    i = fim + 1;
    if (c == '"') {
      aspas = true;
      algo = true;
    } else if (c == separador) {
      atual.push_back(std::move(campo));
      campo.clear();
      algo = true;
    } else if (c == '\n') {
      fecharRegistro();
    }
  }
  if (aspas) throw Erro("Tabela CSV com aspas não fechadas");
  fecharRegistro();
  return registros;
}

}  // namespace

TTabelaCSV TTabelaCSV::Ler(std::string_view texto, char separador) {
  TTabelaCSV t;
  auto registros = Registros(texto, separador);
  if (registros.empty()) return t;
  t.cabecalho_ = std::move(registros.front());
  for (std::size_t i = 1; i < registros.size(); ++i) {
    if (registros[i].size() > t.cabecalho_.size())
      throw Erro("Tabela CSV: a linha " + std::to_string(i + 1) + " tem " +
                 std::to_string(registros[i].size()) + " campos e o cabeçalho " +
                 std::to_string(t.cabecalho_.size()));
    t.linhas_.push_back(std::move(registros[i]));
  }
  return t;
}

int TTabelaCSV::Coluna(std::string_view nome) const {
  for (std::size_t i = 0; i < cabecalho_.size(); ++i)
    if (cabecalho_[i] == nome) return static_cast<int>(i);
  return -1;
}

const std::string& TTabelaCSV::Campo(std::size_t linha, int coluna) const {
  static const std::string vazio;
  if (linha >= linhas_.size() || coluna < 0) return vazio;
  const auto& campos = linhas_[linha];
  return static_cast<std::size_t>(coluna) < campos.size() ? campos[static_cast<std::size_t>(coluna)]
                                                          : vazio;
}

}  // namespace zv
