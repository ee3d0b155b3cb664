#pragma once
// How a report reads its data: a named connection opened once per run, which tells its row
// count, declares its columns in order and writes one value per column for each row.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/valor_relatorio.h"

namespace zv {

class TConexaoDados {
 public:
  virtual ~TConexaoDados() = default;
  virtual const std::string& Nome() const = 0;
  // Prepares the data and returns the number of rows.
  virtual int Abrir() = 0;
  virtual std::vector<TColuna> Colunas() = 0;
  // The values of row `indice` (from 0), one per declared column, in the same order.
  virtual std::vector<TValor> Linha(int indice) = 0;
};

// Finds the connections a report names.
class TFonteConexoes {
 public:
  virtual ~TFonteConexoes() = default;
  // Null when there is no connection of that name.
  virtual TConexaoDados* Conexao(std::string_view nome) = 0;
};

// A connection whose three steps are handlers given by its owner: the open handler sets the row
// count, the column handler declares the columns, the row handler writes the values of the
// current row. The row handler must write exactly one value of the declared kind per column.
class TConexaoPersonalizada : public TConexaoDados {
 public:
  using Manipulador = std::function<void(TConexaoPersonalizada&)>;

  explicit TConexaoPersonalizada(std::string nome) : nome_(std::move(nome)) {}
  TConexaoPersonalizada(std::string nome, Manipulador aoAbrir, Manipulador aoDeclararColunas,
                        Manipulador aoLerLinha);

  Manipulador OnOpen;
  Manipulador OnGetCols;
  Manipulador OnGetRow;

  const std::string& Nome() const override { return nome_; }
  int Abrir() override;
  std::vector<TColuna> Colunas() override;
  std::vector<TValor> Linha(int indice) override;

  // For the handlers.
  void DefinirLinhas(int quantidade) { linhas_ = quantidade; }
  void DefinirColuna(std::string nome, TTipoColuna tipo, int largura);
  void EscreverTexto(std::string texto) { Escrever(TValor::Texto(std::move(texto))); }
  void EscreverMoeda(Moeda valor) { Escrever(TValor::DeMoeda(valor)); }
  void EscreverDataHora(TDateTime valor) { Escrever(TValor::DataHora(valor)); }
  void EscreverNulo() { Escrever(TValor()); }
  void EscreverBlob(std::string bytes) { Escrever(TValor::Blob(std::move(bytes))); }
  int LinhaAtual() const { return linhaAtual_; }

 private:
  void Escrever(TValor valor);

  std::string nome_;
  int linhas_ = 0;
  int linhaAtual_ = 0;
  std::vector<TColuna> colunas_;
  std::vector<TValor> valores_;
};

}  // namespace zv
