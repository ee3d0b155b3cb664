// The IBS and CBS figures of the DACTE tax area: situation and classification codes, the base,
// the nominal rate and value of the state IBS, the municipal IBS and the CBS with the effective
// rate beside the nominal one where a reduction applies, and the total of the document. A CT-e
// with neither the group nor the total has no row: its DACTE prints no IBS/CBS line.
#include "platform/formato_regional.h"
#include "printing/cte_report.h"

namespace zv {

namespace {

// Two decimals, four when the rate has them.
std::string Aliquota(Moeda aliquota) {
  return FormatarNumero(aliquota.Bruto() % 100 == 0 ? "0.00" : "0.0000", aliquota.ComoDouble());
}

// The nominal rate of the group and, under a reduction, its effective rate.
template <class Grupo>
void EscreverAliquotas(TConexaoPersonalizada& c, const Grupo& g, Moeda nominal) {
  c.EscreverTexto(Aliquota(nominal));
  if (g.gRed) {
    c.EscreverTexto(Aliquota(g.gRed->pAliqEfet));
  } else {
    c.EscreverNulo();
  }
}

}  // namespace

void TdmCTeReport::rvccCTe_IBSCBSOpen(TConexaoPersonalizada& c) {
  const TImp& imp = DocumentoAtual().Imp;
  c.DefinirLinhas(imp.IBSCBS || !imp.vTotDFe.Zero() ? 1 : 0);
}

void TdmCTeReport::rvccCTe_IBSCBSGetCols(TConexaoPersonalizada& c) {
  c.DefinirColuna("CST", TTipoColuna::Texto, 20);
  c.DefinirColuna("vBC", TTipoColuna::Moeda, 20);
  for (const char* tributo : {"IBSUF", "IBSMun", "CBS"}) {
    c.DefinirColuna(std::string("p") + tributo, TTipoColuna::Texto, 20);
    c.DefinirColuna(std::string("p") + tributo + "Efet", TTipoColuna::Texto, 20);
    c.DefinirColuna(std::string("v") + tributo, TTipoColuna::Moeda, 20);
  }
  c.DefinirColuna("vTotDFe", TTipoColuna::Moeda, 20);
}

void TdmCTeReport::rvccCTe_IBSCBSGetRow(TConexaoPersonalizada& c) {
  const TCTe& cte = DocumentoAtual();
  const TIBSCBS* t = cte.Imp.IBSCBS.get();
  if (t) {
    c.EscreverTexto(t->CST + " / " + t->cClassTrib);
  } else {
    c.EscreverNulo();
  }
  if (const TgIBSCBS* g = t ? t->gIBSCBS.get() : nullptr) {
    c.EscreverMoeda(g->vBC);
    EscreverAliquotas(c, g->gIBSUF, g->gIBSUF.pIBSUF);
    c.EscreverMoeda(g->gIBSUF.vIBSUF);
    EscreverAliquotas(c, g->gIBSMun, g->gIBSMun.pIBSMun);
    c.EscreverMoeda(g->gIBSMun.vIBSMun);
    EscreverAliquotas(c, g->gCBS, g->gCBS.pCBS);
    c.EscreverMoeda(g->gCBS.vCBS);
  } else {
    for (int i = 0; i < 10; ++i) c.EscreverNulo();
  }
  if (cte.Imp.vTotDFe.Zero()) {
    c.EscreverNulo();
  } else {
    c.EscreverMoeda(cte.Imp.vTotDFe);
  }
}

}  // namespace zv
