// The expected flow of the cargo (compl/fluxo) for the DACTE: the origin, the passage points in
// their order and the destination, each a branch, port, station or airport code.
#include "platform/texto.h"
#include "printing/cte_report.h"

namespace zv {

namespace {

const TFluxo* Fluxo(const TCTe& cte) {
  return cte.Compl ? cte.Compl->fluxo.get() : nullptr;
}

// The passage points in their order, separated by " / ".
std::string Passagens(const TFluxo& fluxo) {
  std::string texto;
  if (fluxo.pass)
    for (const TPassCollectionItem& p : *fluxo.pass) {
      const std::string ponto = Trim(p.xPass);
      if (ponto.empty()) continue;
      texto += (texto.empty() ? "" : " / ") + ponto;
    }
  return texto;
}

}  // namespace

void TdmCTeReport::rvccCTe_fluxoOpen(TConexaoPersonalizada& c) {
  c.DefinirLinhas(Fluxo(DocumentoAtual()) ? 1 : 0);
}

void TdmCTeReport::rvccCTe_fluxoGetCols(TConexaoPersonalizada& c) {
  c.DefinirColuna("xOrig", TTipoColuna::Texto, 60);
  c.DefinirColuna("xPass", TTipoColuna::Texto, 4000);
  c.DefinirColuna("xDest", TTipoColuna::Texto, 60);
  c.DefinirColuna("xRota", TTipoColuna::Texto, 10);
}

void TdmCTeReport::rvccCTe_fluxoGetRow(TConexaoPersonalizada& c) {
  const TFluxo& fluxo = *Fluxo(DocumentoAtual());
  c.EscreverTexto(Trim(fluxo.xOrig));
  c.EscreverTexto(Passagens(fluxo));
  c.EscreverTexto(Trim(fluxo.xDest));
  c.EscreverTexto(Trim(fluxo.xRota));
}

}  // namespace zv
