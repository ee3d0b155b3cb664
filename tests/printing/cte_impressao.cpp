#include "printing/cte_impressao.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zvtest {

std::unique_ptr<zv::TCTe> CriarCTeImpressao() {
  auto cte = CriarCTeRodoviario();
  cte->infCTe.ID = "CTe" + ChaveExemplo(57, 1234, kCnpjEmitenteExemplo);
  cte->infProt.nProt = "142240000012345";
  return cte;
}

void AdicionarNotasEletronicas(zv::TCTe& cte, int quantidade) {
  for (int i = 0; i < quantidade; ++i)
    zv::Criar(cte.infCTeNorm).infDoc.infNFe.Add().chave = ChaveExemplo(55, 5000 + i);
}

const zv::TValor& LeituraConexao::operator()(int linha, const std::string& coluna) const {
  const auto& v = valores.at(static_cast<std::size_t>(linha));
  const auto it = v.find(coluna);
  if (it == v.end()) throw std::out_of_range("no column " + coluna);
  return it->second;
}

std::string LeituraConexao::Texto(int linha, const std::string& coluna) const {
  const zv::TValor& v = (*this)(linha, coluna);
  if (!v.EhTexto()) throw std::logic_error(coluna + " is not a text");
  return v.ComoTexto();
}

LeituraConexao Ler(zv::TdmCTeReport& modulo, const std::string& conexao) {
  zv::TConexaoDados* c = modulo.Conexao(conexao);
  if (!c) throw std::logic_error("no connection " + conexao);
  LeituraConexao r;
  r.linhas = c->Abrir();
  r.colunas = c->Colunas();
  for (int i = 0; i < r.linhas; ++i) {
    const auto linha = c->Linha(i);
    std::map<std::string, zv::TValor> porNome;
    for (std::size_t k = 0; k < r.colunas.size(); ++k) porNome[r.colunas[k].nome] = linha[k];
    r.valores.push_back(std::move(porNome));
  }
  return r;
}

}  // namespace zvtest
