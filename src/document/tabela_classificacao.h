#pragma once
// The authorities' IBS/CBS classification table (CST and cClassTrib, informative IT 2025.002) and
// the nominal rates in force by year, read at run time from the folder Tabelas beside the program:
// cst.csv, cclasstrib.csv (the portal's spreadsheet exported as it is) and aliquotas-ibscbs.csv.
// A newer table dropped there is used by the next command, without a rebuild; every error that
// rests on the table names the version read.
//
// Indicators are 1 (the group is required), 0 (the group is not allowed) or unknown (a column
// left blank in the file: nothing is concluded from it).
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/moeda.h"

namespace zv {

enum class TIndicador { Vedado, Exigido, Desconhecido };

struct TCSTIBSCBS {
  std::string codigo, descricao;
  TIndicador gIBSCBS = TIndicador::Desconhecido, gRed = TIndicador::Desconhecido,
             gDif = TIndicador::Desconhecido;
};

struct TClassificacaoTributaria {
  std::string codigo, cst, nome, tipoAliquota;
  std::optional<Moeda> pRedIBS, pRedCBS;
  TIndicador gTribRegular = TIndicador::Desconhecido, gEstornoCred = TIndicador::Desconhecido;
  std::optional<bool> usoCTe;    // indCTe: may be used in model 57
  std::string dIniVig, dFimVig;  // AAAA-MM-DD, empty when open
};

// The nominal rates of a year (percent); an unknown one is not checked.
struct TAliquotasAno {
  std::optional<Moeda> pIBSUF, pIBSMun, pCBS;
};

class TTabelaClassificacao {
 public:
  // Reads the three files of `pasta`; raises zv::Erro naming the file that is missing or bad.
  static TTabelaClassificacao Ler(const std::string& pasta);

  const TCSTIBSCBS* CST(const std::string& codigo) const;
  const TClassificacaoTributaria* Classificacao(const std::string& codigo) const;
  // Nothing for a year the rates file does not list.
  const TAliquotasAno* Aliquotas(int ano) const;
  // "tabela de classificação de 2026-10-01 (173 cClassTrib)": the latest DataAtualização of the
  // codes and their count.
  const std::string& Versao() const { return versao_; }

 private:
  std::map<std::string, TCSTIBSCBS> csts_;
  std::map<std::string, TClassificacaoTributaria> codigos_;
  std::map<int, TAliquotasAno> aliquotas_;
  std::string versao_;
};

// The folder Tabelas beside the program.
std::string PastaTabelasPadrao();

// The table of PastaTabelasPadrao(), read once per command.
const TTabelaClassificacao& TabelaClassificacaoPadrao();

// "0.10" -> 0.10; nothing for a text that is not a plain decimal number.
std::optional<Moeda> MoedaDoTexto(std::string_view texto);

}  // namespace zv
