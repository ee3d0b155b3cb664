// The remarks of the DACTE: the general observations as lines of the width the report prints
// them (a long text continues on the following sheets at a legible size instead of shrinking),
// and the remarks for the taxpayer (ObsCont) and for the tax authority (ObsFisco).
#include "platform/texto.h"
#include "printing/cte_report.h"
#include "printing/quebra_texto.h"

namespace zv {

namespace {

// Characters per line of the observations box: what its width holds at the printed size, also
// in capitals.
constexpr double kCaracteresPorLinha = 130;

// "xCampo: xTexto", one remark per line.
std::string ListaDeObservacoes(const TColecao<TObsContCollectionItem>& lista) {
  std::string texto;
  for (const TObsContCollectionItem& o : lista)
    texto += (texto.empty() ? "" : "\n") + Trim(o.xCampo) + ": " + Trim(o.xTexto);
  return texto;
}

}  // namespace

void TdmCTeReport::rvccCTe_obsOpen(TConexaoPersonalizada& c) {
  linhasObservacoes_ = QuebrarTexto(Observacoes(), kCaracteresPorLinha, [](std::string_view s) {
    return static_cast<double>(Utf8Tamanho(s));
  });
  c.DefinirLinhas(static_cast<int>(linhasObservacoes_.size()));
}

void TdmCTeReport::rvccCTe_obsGetCols(TConexaoPersonalizada& c) {
  c.DefinirColuna("Linha", TTipoColuna::Texto, 200);
}

void TdmCTeReport::rvccCTe_obsGetRow(TConexaoPersonalizada& c) {
  c.EscreverTexto(linhasObservacoes_.at(static_cast<std::size_t>(c.LinhaAtual())));
}

std::string TdmCTeReport::ObservacoesDoContribuinte() const {
  const TCTe& cte = DocumentoAtual();
  return cte.Compl ? ListaDeObservacoes(cte.Compl->ObsCont) : "";
}

std::string TdmCTeReport::ObservacoesDoFisco() const {
  const TCTe& cte = DocumentoAtual();
  return cte.Compl ? ListaDeObservacoes(cte.Compl->ObsFisco) : "";
}

}  // namespace zv
