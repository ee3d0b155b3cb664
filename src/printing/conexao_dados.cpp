#include "printing/conexao_dados.h"

#include "platform/erro.h"

namespace zv {

TConexaoPersonalizada::TConexaoPersonalizada(std::string nome, Manipulador aoAbrir,
                                             Manipulador aoDeclararColunas, Manipulador aoLerLinha)
    : OnOpen(std::move(aoAbrir)),
      OnGetCols(std::move(aoDeclararColunas)),
      OnGetRow(std::move(aoLerLinha)),
      nome_(std::move(nome)) {}

int TConexaoPersonalizada::Abrir() {
  linhas_ = 0;
  if (OnOpen) OnOpen(*this);
  return linhas_;
}

std::vector<TColuna> TConexaoPersonalizada::Colunas() {
  colunas_.clear();
  if (OnGetCols) OnGetCols(*this);
  return colunas_;
}

void TConexaoPersonalizada::DefinirColuna(std::string nome, TTipoColuna tipo, int largura) {
  colunas_.push_back(TColuna{std::move(nome), tipo, largura});
}

std::vector<TValor> TConexaoPersonalizada::Linha(int indice) {
  if (colunas_.empty()) Colunas();
  linhaAtual_ = indice;
  valores_.clear();
  if (OnGetRow) OnGetRow(*this);
  if (valores_.size() != colunas_.size())
    throw Erro("A conexão de dados " + nome_ + " escreveu " + std::to_string(valores_.size()) +
               " valores para " + std::to_string(colunas_.size()) + " colunas");
  return std::move(valores_);
}

void TConexaoPersonalizada::Escrever(TValor valor) {
  const std::size_t posicao = valores_.size();
  if (posicao < colunas_.size() && !valor.CabeEm(colunas_[posicao].tipo))
    throw Erro("A conexão de dados " + nome_ + " escreveu um valor de tipo errado na coluna " +
               colunas_[posicao].nome);
  valores_.push_back(std::move(valor));
}

}  // namespace zv
