#pragma once
// Data connections built in a test: named tables of typed columns and rows.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "printing/conexao_dados.h"

namespace zvtest {

class FonteTeste : public zv::TFonteConexoes {
 public:
  // Adds a connection with the given columns and rows.
  void Adicionar(const std::string& nome, std::vector<zv::TColuna> colunas,
                 std::vector<std::vector<zv::TValor>> linhas);
  zv::TConexaoDados* Conexao(std::string_view nome) override;
  int Aberturas(const std::string& nome) const;

 private:
  struct Tabela {
    std::vector<zv::TColuna> colunas;
    std::vector<std::vector<zv::TValor>> linhas;
    int aberturas = 0;
    std::unique_ptr<zv::TConexaoPersonalizada> conexao;
  };
  std::map<std::string, Tabela, std::less<>> tabelas_;
};

}  // namespace zvtest
