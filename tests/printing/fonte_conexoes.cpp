/*
 * A named in-memory table becomes a data connection for tests. Adicionar stores the columns and
 * rows and builds a custom connection from three callbacks: one counts openings and sets the row
 * count, one declares the columns, and one writes the current row's values in order, each by its
 * kind. Conexao looks the name up without building a string, giving null for an unknown name.
 * Aberturas reads the opening counter.
 */
#include "printing/fonte_conexoes.h"

namespace zvtest {

void FonteTeste::Adicionar(const std::string& nome, std::vector<zv::TColuna> colunas,
                           std::vector<std::vector<zv::TValor>> linhas) {
  // operator[] replaces a table of the same name. The callbacks capture t by reference, which
  // stays valid because map nodes do not move.
  Tabela& t = tabelas_[nome];
  t.colunas = std::move(colunas);
  t.linhas = std::move(linhas);
  t.conexao = std::make_unique<zv::TConexaoPersonalizada>(
      nome,
      [&t](zv::TConexaoPersonalizada& c) {
        ++t.aberturas;
        c.DefinirLinhas(static_cast<int>(t.linhas.size()));
      },
      [&t](zv::TConexaoPersonalizada& c) {
        for (const auto& col : t.colunas) c.DefinirColuna(col.nome, col.tipo, col.largura);
      },
      [&t](zv::TConexaoPersonalizada& c) {
        for (const auto& v : t.linhas.at(static_cast<std::size_t>(c.LinhaAtual()))) {
          if (v.Nulo())
            c.EscreverNulo();
          else if (v.EhTexto())
            c.EscreverTexto(v.ComoTexto());
          else if (v.EhMoeda())
            c.EscreverMoeda(v.ComoMoeda());
          else if (v.EhDataHora())
            c.EscreverDataHora(v.ComoDataHora());
          else
            c.EscreverBlob(v.ComoBlob());
        }
      });
}

zv::TConexaoDados* FonteTeste::Conexao(std::string_view nome) {
  const auto it = tabelas_.find(nome);
  return it == tabelas_.end() ? nullptr : it->second.conexao.get();
}

// at() throws std::out_of_range for a name never added.
int FonteTeste::Aberturas(const std::string& nome) const {
  return tabelas_.at(nome).aberturas;
}

}  // namespace zvtest
