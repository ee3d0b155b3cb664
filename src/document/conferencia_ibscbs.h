#pragma once
// Consistency of the IBS and CBS figures a CT-e carries, checked the way the authorities check
// them before anything is signed or sent:
//   - each value = base x rate / 100 rounded to 2 places (the effective rate of gRed when the
//     group is there), less the deferred (gDif) and given-back (gDevTrib) parts; the deferred part
//     = that gross value x pDif / 100; the same rule for the regular, government-purchase and
//     free-zone figures, which carry no deductions;
//   - vIBS = vIBSUF + vIBSMun;
//   - vTotDFe is required whenever imp/IBSCBS is there (rule 360) and its value goes by the year
//     of dhEmi (rule 365): vTPrest for a CT-e issued up to 2026, the test year, even when IBS and
//     CBS are informed; vTPrest + vIBS + vCBS from 2027 on.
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
  TotalObrigatorio,  // vTotDFe missing while IBSCBS is there
  TotalDocumento,    // vTotDFe against the total of its year
};

struct TDivergenciaIBSCBS {
  TRegraIBSCBS regra;
  std::string campo;  // path of the field, "imp.IBSCBS.gIBSCBS.gIBSUF.vIBSUF"
  Moeda informado, calculado;
  std::string calculo;  // how the expected value is made, "vBC x pIBSUF / 100"
  int codigo = 0;       // the authorities' rejection code of the rule (318, 365, ...)
};

// base x rate / 100, rounded half away from zero to two places.
Moeda ValorPorAliquota(Moeda base, Moeda aliquota);

// Every mismatch, in layout order; empty when the document has no IBSCBS group or all agree.
std::vector<TDivergenciaIBSCBS> ConferirIBSCBS(const TCTe& cte);

// The year of the document's dhEmi (0 without a date).
int AnoDeEmissao(const TCTe& cte);

// What vTotDFe must be for the document's year of issue: vTPrest up to 2026; from 2027
// vTPrest + vIBS + vCBS (vTPrest alone without gIBSCBS).
Moeda TotalDocumento(const TCTe& cte);
// How that total is made, "vTPrest (CT-e emitido em 2026)".
std::string CalculoDoTotal(const TCTe& cte);

// "imp.IBSCBS.gIBSCBS.gIBSUF.vIBSUF informado 1,00 difere do calculado 1,23 (vBC x pIBSUF / 100)"
std::string TextoDivergencia(const TDivergenciaIBSCBS& d);

}  // namespace zv
