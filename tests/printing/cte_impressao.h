#pragma once
// Reading the report data module's connections as the report engine does, and CT-e variants for
// the printing tests.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/cte.h"
#include "printing/cte_report.h"
#include "support/cte_exemplo.h"

namespace zvtest {

// The road CT-e of the shared example with its access key in infCTe.ID.
std::unique_ptr<zv::TCTe> CriarCTeImpressao();
// Adds `quantidade` electronic invoices to the carried documents.
void AdicionarNotasEletronicas(zv::TCTe& cte, int quantidade);

struct LeituraConexao {
  int linhas = 0;
  std::vector<zv::TColuna> colunas;
  std::vector<std::map<std::string, zv::TValor>> valores;  // by column name, row by row
  const zv::TValor& operator()(int linha, const std::string& coluna) const;
  std::string Texto(int linha, const std::string& coluna) const;
};

// Opens the connection, declares its columns and reads every row.
LeituraConexao Ler(zv::TdmCTeReport& modulo, const std::string& conexao);

}  // namespace zvtest
