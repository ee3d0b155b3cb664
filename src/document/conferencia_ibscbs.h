#pragma once
// Consistency of the IBS and CBS figures a CT-e carries, checked the way the authorities check
// them before anything is signed or sent:
//   - each value = base x rate / 100 rounded to 2 places (the effective rate of gRed when the
//     group is there), less the deferred (gDif) and given-back (gDevTrib) parts; the deferred part
//     = that gross value x pDif / 100; the same rule for the regular, government-purchase and
//     free-zone figures, which carry no deductions;
//   - vIBS = vIBSUF + vIBSMun;
//   - vTotDFe, when present, = vTPrest + vIBS + vCBS (schema annotation of vTotDFe).
// A value may differ from the computed one by at most 0.01; sums must match exactly.
#include <string>
#include <vector>

#include "platform/moeda.h"

namespace zv {

class TCTe;
struct TgIBSCBS;

enum class TRegraIBSCBS {
  ValorPorAliquota,  // a value against base x rate
  SomaIBS,           // vIBS against vIBSUF + vIBSMun
  TotalDocumento,    // vTotDFe against vTPrest + vIBS + vCBS
};

struct TDivergenciaIBSCBS {
  TRegraIBSCBS regra;
  std::string campo;  // path of the field, "imp.IBSCBS.gIBSCBS.gIBSUF.vIBSUF"
  Moeda informado, calculado;
  std::string calculo;  // how the expected value is made, "vBC x pIBSUF / 100"
};

// base x rate / 100, rounded half away from zero to two places.
Moeda ValorPorAliquota(Moeda base, Moeda aliquota);

// Every mismatch, in layout order; empty when the document has no IBSCBS group or all agree.
std::vector<TDivergenciaIBSCBS> ConferirIBSCBS(const TCTe& cte);

// vTPrest + vIBS + vCBS of the document (vTPrest alone without gIBSCBS).
Moeda TotalDocumento(const TCTe& cte);

// "imp.IBSCBS.gIBSCBS.gIBSUF.vIBSUF informado 1,00 difere do calculado 1,23 (vBC x pIBSUF / 100)"
std::string TextoDivergencia(const TDivergenciaIBSCBS& d);

}  // namespace zv
