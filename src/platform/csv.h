#pragma once
// Comma-separated tables as spreadsheets export them: a header line, fields in double quotes
// when they hold the separator, a quote (doubled) or a line break, CR LF or LF line ends, an
// optional UTF-8 byte order mark.
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class TTabelaCSV {
 public:
  // Raises zv::Erro for an unclosed quote or a line with more fields than the header.
  static TTabelaCSV Ler(std::string_view texto, char separador = ',');

  std::size_t Linhas() const { return linhas_.size(); }
  // The column's index, or -1 when the header does not have it.
  int Coluna(std::string_view nome) const;
  // The field of a line by column index; empty for a missing column or a short line.
  const std::string& Campo(std::size_t linha, int coluna) const;

 private:
  std::vector<std::string> cabecalho_;
  std::vector<std::vector<std::string>> linhas_;
};

}  // namespace zv
