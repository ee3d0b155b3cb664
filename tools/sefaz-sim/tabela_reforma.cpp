/*
 * Reads three CSV files from the Tabelas folder beside the executable into maps keyed by CST code,
 * cClassTrib code and year. Rates and reductions go through DecimalDoTexto, so "12.34" is kept as
 * 123400. TabelaDoSimulador builds the table on its first call and hands the same object to every
 * later caller.
 */
#include "tabela_reforma.h"

#include <memory>
#include <mutex>

#include "platform/arquivos.h"
#include "platform/csv.h"
#include "platform/erro.h"
#include "platform/texto.h"

namespace zv::sim {

namespace {

TTabelaCSV Arquivo(const char* nome) {
  return TTabelaCSV::Ler(LerArquivo(PastaDoExecutavel() + "Tabelas/" + nome));
}

// Only a trimmed "1" or "0" is kept; an empty cell or any other value becomes ' '.
char Indicador(std::string_view texto) {
  const std::string v = Trim(texto);
  return v == "1" || v == "0" ? v[0] : ' ';
}

TabelaReforma Ler() {
  TabelaReforma t;
  const TTabelaCSV cst = Arquivo("cst.csv");
  // A CST code repeated in the file keeps its last row.
  for (std::size_t i = 0; i < cst.Linhas(); ++i)
    t.cst[Trim(cst.Campo(i, cst.Coluna("CST-IBS/CBS")))] = {
        Indicador(cst.Campo(i, cst.Coluna("ind_gIBSCBS"))),
        Indicador(cst.Campo(i, cst.Coluna("ind_gRed"))),
        Indicador(cst.Campo(i, cst.Coluna("ind_gDif")))};
  const TTabelaCSV cls = Arquivo("cclasstrib.csv");
  auto campo = [&cls](std::size_t i, const char* coluna) {
    return Trim(cls.Campo(i, cls.Coluna(coluna)));
  };
  for (std::size_t i = 0; i < cls.Linhas(); ++i) {
    LinhaCClassTrib l;
    l.cst = campo(i, "CST-IBS/CBS");
    l.tipoAliquota = campo(i, "Tipo de Alíquota");
    l.indCTe = campo(i, "indCTe");
    l.dFimVig = campo(i, "dFimVig").substr(0, 10);
    l.gTribRegular = campo(i, "ind_gTribRegular");
    l.gEstornoCred = campo(i, "ind_gEstornoCred");
    l.pRedIBS = DecimalDoTexto(campo(i, "pRedIBS"));
    l.pRedCBS = DecimalDoTexto(campo(i, "pRedCBS"));
    t.cClassTrib[campo(i, "cClassTrib")] = l;
  }
  const TTabelaCSV aliq = Arquivo("aliquotas-ibscbs.csv");
  for (std::size_t i = 0; i < aliq.Linhas(); ++i) {
    const std::string ano = Trim(aliq.Campo(i, aliq.Coluna("ano")));
    // A row whose year is not four characters long is skipped.
    if (ano.size() != 4) continue;
    t.aliquotas[std::stoi(ano)] = {DecimalDoTexto(aliq.Campo(i, aliq.Coluna("pIBSUF"))),
                                   DecimalDoTexto(aliq.Campo(i, aliq.Coluna("pIBSMun"))),
                                   DecimalDoTexto(aliq.Campo(i, aliq.Coluna("pCBS")))};
  }
  return t;
}

}  // namespace

std::optional<std::int64_t> DecimalDoTexto(std::string_view texto) {
  const std::string v = Trim(texto);
  const std::size_t ponto = v.find('.');
  const std::string inteiro = v.substr(0, ponto);
  std::string fracao = ponto == std::string::npos ? "" : v.substr(ponto + 1);
  if (inteiro.empty() || inteiro.size() > 15 || fracao.size() > 4) return std::nullopt;
  for (const char c : inteiro + fracao)
    if (c < '0' || c > '9') return std::nullopt;
  // Pads the fraction to four places, so "5." gives 50000 and "12.34" gives 12×10000 + 3400 =
  // 123400. A sign or a comma was already refused as a non-digit.
  fracao.resize(4, '0');
  return std::stoll(inteiro) * 10000 + std::stoll(fracao);
}

const TabelaReforma& TabelaDoSimulador() {
  static std::mutex trava;
  static std::unique_ptr<TabelaReforma> tabela;
  // The lock makes concurrent first calls read the files only once. If Ler throws, the table stays
  // empty and the next call tries again.
  const std::lock_guard<std::mutex> guarda(trava);
  if (!tabela) tabela = std::make_unique<TabelaReforma>(Ler());
  return *tabela;
}

}  // namespace zv::sim
