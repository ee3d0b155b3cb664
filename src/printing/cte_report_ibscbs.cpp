// The IBS and CBS figures of the DACTE tax area: situation and classification codes, the base,
// the rate and value of the state IBS, the municipal IBS and the CBS (the effective rate when a
// reduction applies), and the total of the document.
#include "platform/formato_regional.h"
#include "printing/cte_report.h"

namespace zv {

namespace {

// The rate applied: the effective one of a reduction group, else the group's own. Two decimals,
// four when the rate has them.
template <class Grupo>
std::string Aliquota(const Grupo& g, Moeda propria) {
  const Moeda aliquota = g.gRed ? g.gRed->pAliqEfet : propria;
  return FormatarNumero(aliquota.Bruto() % 100 == 0 ? "0.00" : "0.0000", aliquota.ComoDouble());
}

}  // namespace

void TdmCTeReport::rvccCTe_IBSCBSOpen(TConexaoPersonalizada& c) {
  c.DefinirLinhas(DocumentoAtual().Imp.IBSCBS ? 1 : 0);
}

void TdmCTeReport::rvccCTe_IBSCBSGetCols(TConexaoPersonalizada& c) {
  c.DefinirColuna("CST", TTipoColuna::Texto, 20);
  c.DefinirColuna("vBC", TTipoColuna::Moeda, 20);
  for (const char* nome : {"pIBSUF", "vIBSUF", "pIBSMun", "vIBSMun", "pCBS", "vCBS"}) {
    c.DefinirColuna(nome, nome[0] == 'p' ? TTipoColuna::Texto : TTipoColuna::Moeda, 20);
  }
  c.DefinirColuna("vTotDFe", TTipoColuna::Moeda, 20);
}

void TdmCTeReport::rvccCTe_IBSCBSGetRow(TConexaoPersonalizada& c) {
  const TCTe& cte = DocumentoAtual();
  const TIBSCBS& t = *cte.Imp.IBSCBS;
  c.EscreverTexto(t.CST + " / " + t.cClassTrib);
  if (const TgIBSCBS* g = t.gIBSCBS.get()) {
    c.EscreverMoeda(g->vBC);
    c.EscreverTexto(Aliquota(g->gIBSUF, g->gIBSUF.pIBSUF));
    c.EscreverMoeda(g->gIBSUF.vIBSUF);
    c.EscreverTexto(Aliquota(g->gIBSMun, g->gIBSMun.pIBSMun));
    c.EscreverMoeda(g->gIBSMun.vIBSMun);
    c.EscreverTexto(Aliquota(g->gCBS, g->gCBS.pCBS));
    c.EscreverMoeda(g->gCBS.vCBS);
  } else {
    for (int i = 0; i < 7; ++i) c.EscreverNulo();
  }
  if (cte.Imp.vTotDFe.Zero()) {
    c.EscreverNulo();
  } else {
    c.EscreverMoeda(cte.Imp.vTotDFe);
  }
}

}  // namespace zv
