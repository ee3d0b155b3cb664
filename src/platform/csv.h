#pragma once
// Comma-separated tables as spreadsheets export them: a header line, fields in double quotes
// when they hold the separator, a quote (doubled) or a line break, CR LF or LF line ends, an
// optional UTF-8 byte order mark.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class TTabelaCSV {
 public:
  // Raises zv::Erro for an unclosed quote or a line with more fields than the header. With
  // `colunas`, only the fields of the columns so named keep their text (the others read empty).
  static TTabelaCSV Ler(std::string_view texto, char separador = ',',
                        const std::vector<std::string_view>& colunas = {});

  std::size_t Linhas() const { return linhas_.size() < 2 ? 0 : linhas_.size() - 2; }
  // The column's index, or -1 when the header does not have it.
  int Coluna(std::string_view nome) const;
  // The field of a line by column index; empty for a missing column or a short line. Valid while
  // the table lives.
  std::string_view Campo(std::size_t linha, int coluna) const;

 private:
  struct TTrecho {
    std::uint32_t inicio, tamanho;
  };
  std::string_view Trecho(std::size_t indice) const;

  // Every field's text, unquoted, one after the other; each field is a stretch of it, and each
  // record (the header first) a run of consecutive fields starting at linhas_[i].
  std::string dados_;
  std::vector<TTrecho> campos_;
  std::vector<std::size_t> linhas_;  // the record's first field; one past the last at the end
};

}  // namespace zv
