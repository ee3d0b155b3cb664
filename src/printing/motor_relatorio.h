#pragma once
// Renders a report of a project to a PDF file, reading its fields from data connections by
// name. Every connection the report names is opened once; a missing connection or column, or a
// connection that breaks its own column declaration, stops the run with zv::Erro.
#include <string>
#include <string_view>

#include "printing/conexao_dados.h"
#include "printing/projeto_relatorio.h"

namespace zv {

class TMotorRelatorio {
 public:
  // Renders report `nome` of `projeto` to `arquivoPdf` (overwritten).
  static void Executar(const TProjetoRelatorio& projeto, std::string_view nome,
                       TFonteConexoes& fonte, const std::string& arquivoPdf);
};

}  // namespace zv
