/*
 * Loads the IBS/CBS classification tables from three CSV files in one folder and answers lookups
 * by CST code, cClassTrib code and year. Ler reads cst.csv, then cclasstrib.csv, then
 * aliquotas-ibscbs.csv, filling three maps and building the version text from the latest update
 * date among the codes. Missing files and required columns raise zv::Erro.
 * TabelaClassificacaoPadrao loads the table of the default folder once under a mutex and hands out
 * the same object afterwards.
 */
#include "document/tabela_classificacao.h"

#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "document/auxiliar.h"
#include "platform/arquivos.h"
#include "platform/csv.h"
#include "platform/erro.h"
#include "platform/texto.h"

namespace zv {

namespace {

const char* const kArquivoCST = "cst.csv";
const char* const kArquivoClassificacao = "cclasstrib.csv";
const char* const kArquivoAliquotas = "aliquotas-ibscbs.csv";

// A missing or unreadable file raises with the full path. A parse error from TTabelaCSV::Ler is
// raised again with the path in front, so the message names the file.
TTabelaCSV LerCSV(const std::string& pasta, const char* nome,
                  const std::vector<std::string_view>& colunas = {}) {
  const std::string caminho = pasta + SeparadorPasta() + nome;
  std::string texto;
  if (!TentarLerArquivo(caminho, texto))
    throw Erro("Tabela de classificação tributária do IBS/CBS não encontrada: " + caminho);
  try {
    return TTabelaCSV::Ler(texto, ',', colunas);
  } catch (const std::exception& e) {
    throw Erro(caminho + ": " + e.what());
  }
}

// The column of a header the file must have.
int Exigida(const TTabelaCSV& t, const std::string& coluna, const std::string& arquivo) {
  const int i = t.Coluna(coluna);
  if (i < 0) throw Erro(arquivo + " sem a coluna " + coluna);
  return i;
}

// After trimming, only "1" and "0" are recognised. Blank text, "1.0", "S" or anything else gives
// Desconhecido.
TIndicador Indicador(std::string_view texto) {
  const std::string v = Trim(texto);
  if (v == "1") return TIndicador::Exigido;
  if (v == "0") return TIndicador::Vedado;
  return TIndicador::Desconhecido;
}

}  // namespace

// Parses digits, an optional "." or "," and more digits into units of 1/10000. For example "12,5"
// gives inteiro 12, fracao 5 and casas 1, fracao is padded to 5000, and the result is 125000. ".5"
// is accepted and gives 5000.
std::optional<Moeda> MoedaDoTexto(std::string_view texto) {
  const std::string v = Trim(texto);
  std::size_t i = 0;
  std::int64_t inteiro = 0, fracao = 0;
  int casas = 0;
  bool digitos = false;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i, digitos = true) {
    // Refuses before adding another digit once the integer part has grown past this bound.
    if (inteiro > 99999999999999) return std::nullopt;
    inteiro = inteiro * 10 + (v[i] - '0');
  }
  if (i < v.size() && (v[i] == '.' || v[i] == ',')) {
    for (++i; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i, digitos = true) {
      // Decimals beyond the fourth are accepted only when they are zeros. "0,12340" reads as
      // 0.1234, and "0,12345" gives nothing.
      if (casas == 4) {
        if (v[i] != '0') return std::nullopt;
        continue;
      }
      fracao = fracao * 10 + (v[i] - '0');
      ++casas;
    }
  }
  // Nothing for text with no digits at all (empty, "." or ","), and for any character left over,
  // such as a sign, a second separator or a "%".
  if (!digitos || i != v.size()) return std::nullopt;
  for (; casas < 4; ++casas) fracao *= 10;
  return Moeda::DeCentesimosDeMilesimo(inteiro * 10000 + fracao);
}

TTabelaClassificacao TTabelaClassificacao::Ler(const std::string& pasta) {
  TTabelaClassificacao t;
  const TTabelaCSV cst = LerCSV(pasta, kArquivoCST);
  {
    const int codigo = Exigida(cst, "CST-IBS/CBS", kArquivoCST);
    // Columns looked up with Coluna instead of Exigida are optional, and the file may lack them.
    const int descricao = cst.Coluna("Descrição CST-IBS/CBS");
    const int gIBSCBS = Exigida(cst, "ind_gIBSCBS", kArquivoCST);
    const int gRed = Exigida(cst, "ind_gRed", kArquivoCST);
    const int gDif = Exigida(cst, "ind_gDif", kArquivoCST);
    for (std::size_t i = 0; i < cst.Linhas(); ++i) {
      TCSTIBSCBS c{Trim(cst.Campo(i, codigo)), Trim(cst.Campo(i, descricao)),
                   Indicador(cst.Campo(i, gIBSCBS)), Indicador(cst.Campo(i, gRed)),
                   Indicador(cst.Campo(i, gDif))};
      // Rows with a blank code are skipped. A repeated code keeps the last row read.
      if (!c.codigo.empty()) t.csts_[c.codigo] = c;
    }
  }
  // Only the columns read below keep their text (the table's descriptions and legal texts are
  // most of its bytes).
  const TTabelaCSV cls = LerCSV(
      pasta, kArquivoClassificacao,
      {"cClassTrib", "CST-IBS/CBS", "Nome cClassTrib", "Tipo de Alíquota", "pRedIBS", "pRedCBS",
       "ind_gTribRegular", "ind_gEstornoCred", "indCTe", "dIniVig", "dFimVig", "DataAtualização"});
  std::string atualizacao;
  {
    const int codigo = Exigida(cls, "cClassTrib", kArquivoClassificacao);
    const int cstDoCodigo = Exigida(cls, "CST-IBS/CBS", kArquivoClassificacao);
    const int nome = cls.Coluna("Nome cClassTrib");
    const int tipo = cls.Coluna("Tipo de Alíquota");
    const int pRedIBS = Exigida(cls, "pRedIBS", kArquivoClassificacao);
    const int pRedCBS = Exigida(cls, "pRedCBS", kArquivoClassificacao);
    const int gTribRegular = cls.Coluna("ind_gTribRegular");
    const int gEstornoCred = cls.Coluna("ind_gEstornoCred");
    const int indCTe = Exigida(cls, "indCTe", kArquivoClassificacao);
    const int ini = cls.Coluna("dIniVig");
    const int fim = cls.Coluna("dFimVig");
    const int data = cls.Coluna("DataAtualização");
    for (std::size_t i = 0; i < cls.Linhas(); ++i) {
      TClassificacaoTributaria c;
      c.codigo = Trim(cls.Campo(i, codigo));
      // A blank cClassTrib skips the row before any other column is read. A repeated code is
      // overwritten by the later row.
      if (c.codigo.empty()) continue;
      c.cst = Trim(cls.Campo(i, cstDoCodigo));
      c.nome = Trim(cls.Campo(i, nome));
      c.tipoAliquota = Trim(cls.Campo(i, tipo));
      c.pRedIBS = MoedaDoTexto(cls.Campo(i, pRedIBS));
      c.pRedCBS = MoedaDoTexto(cls.Campo(i, pRedCBS));
      c.gTribRegular = Indicador(cls.Campo(i, gTribRegular));
      c.gEstornoCred = Indicador(cls.Campo(i, gEstornoCred));
      const TIndicador uso = Indicador(cls.Campo(i, indCTe));
      // usoCTe stays empty when indCTe is blank or unrecognised, so callers can tell "not stated"
      // from "not allowed".
      if (uso != TIndicador::Desconhecido) c.usoCTe = uso == TIndicador::Exigido;
      // Only the first ten characters are kept, which is the AAAA-MM-DD part of a longer
      // date-time. An empty field stays empty.
      c.dIniVig = Trim(cls.Campo(i, ini)).substr(0, 10);
      c.dFimVig = Trim(cls.Campo(i, fim)).substr(0, 10);
      // Plain string comparison finds the latest date because AAAA-MM-DD text sorts in date order.
      // Rows with no date never lower the result.
      atualizacao = std::max(atualizacao, Trim(cls.Campo(i, data)).substr(0, 10));
      t.codigos_[c.codigo] = c;
    }
  }
  const TTabelaCSV aliq = LerCSV(pasta, kArquivoAliquotas);
  {
    const int ano = Exigida(aliq, "ano", kArquivoAliquotas);
    const int uf = Exigida(aliq, "pIBSUF", kArquivoAliquotas);
    const int mun = Exigida(aliq, "pIBSMun", kArquivoAliquotas);
    const int cbs = Exigida(aliq, "pCBS", kArquivoAliquotas);
    for (std::size_t i = 0; i < aliq.Linhas(); ++i) {
      const std::string texto = Trim(aliq.Campo(i, ano));
      if (texto.size() != 4 || !TodosDigitos(texto))
        throw Erro(std::string(kArquivoAliquotas) + ": ano inválido na linha " +
                   std::to_string(i + 2) + ": " + texto);
      t.aliquotas_[std::stoi(texto)] = {MoedaDoTexto(aliq.Campo(i, uf)),
                                        MoedaDoTexto(aliq.Campo(i, mun)),
                                        MoedaDoTexto(aliq.Campo(i, cbs))};
    }
  }
  // With no update date the " de ..." part is left out, giving for instance "tabela de
  // classificação (0 cClassTrib)" for an empty code file.
  t.versao_ = "tabela de classificação" +
              (atualizacao.empty() ? std::string() : " de " + atualizacao) + " (" +
              std::to_string(t.codigos_.size()) + " cClassTrib)";
  return t;
}

// The returned pointer points into the map and lives as long as the table. It is null for an
// unknown code.
const TCSTIBSCBS* TTabelaClassificacao::CST(const std::string& codigo) const {
  const auto i = csts_.find(codigo);
  return i == csts_.end() ? nullptr : &i->second;
}

const TClassificacaoTributaria* TTabelaClassificacao::Classificacao(
    const std::string& codigo) const {
  const auto i = codigos_.find(codigo);
  return i == codigos_.end() ? nullptr : &i->second;
}

const TAliquotasAno* TTabelaClassificacao::Aliquotas(int ano) const {
  const auto i = aliquotas_.find(ano);
  return i == aliquotas_.end() ? nullptr : &i->second;
}

std::string PastaTabelasPadrao() {
  return PastaDoExecutavel() + "Tabelas";
}

// The mutex makes concurrent first calls load once. If Ler throws, tabela stays null, so the next
// call tries to read the files again. The reference stays valid because the object is never
// replaced.
const TTabelaClassificacao& TabelaClassificacaoPadrao() {
  static std::mutex trava;
  static std::unique_ptr<TTabelaClassificacao> tabela;
  const std::lock_guard<std::mutex> guarda(trava);
  if (!tabela)
    tabela =
        std::make_unique<TTabelaClassificacao>(TTabelaClassificacao::Ler(PastaTabelasPadrao()));
  return *tabela;
}

}  // namespace zv
