#pragma once
// The tax reform rules the authorities apply to a CT-e (NT 2025.001 and the classification table),
// checked on the document model before anything is signed, whatever the input (TXT or XML):
//   310      the IBSCBS group of an issuer under the normal regime (CRT 3), required since
//            2025-11-03 in homologation and 2026-01-05 in production;
//   311-313  CST and cClassTrib known to the table, the code usable in model 57 and in force at
//            dhEmi, and of that CST;
//   314/315  gIBSCBS not allowed / required by the CST;
//   316/321/326  nominal rates of state IBS, municipal IBS and CBS those in force in the year of
//            dhEmi (a standard-rate code, outside a government purchase);
//   319/324/328  gDif required or not allowed by the CST;
//   389-394  gRed required or not allowed by the CST, pRedAliq the code's pRedIBS/pRedCBS and
//            pAliqEfet = rate x (1 - pRedAliq / 100) (state IBS, municipal IBS, CBS);
//   398/399  gTribCompraGov with ide/gCompraGov and only with it;
// the groups the code's indicators forbid or require (gTribRegular, gEstornoCred) and refDFeAnt
// by tpOperGov (schema annotation), whose codes are not known, are refused without one; then the
// figures (ConferirIBSCBS: values, vIBS, vTotDFe 360/365).
#include <string>

namespace zv {

class TCTe;
class TTabelaClassificacao;

struct TFalhaReforma {
  int codigo = 0;        // the authorities' rejection code; 0 when not known
  std::string mensagem;  // field, value and rule, in Portuguese
};

// The first rule the document breaks; an empty message when it breaks none. The table is only
// asked for when the document has the IBSCBS group.
TFalhaReforma ConferirReforma(const TCTe& cte, const TTabelaClassificacao& tabela);

// The same with the table beside the program; raises zv::Erro with the message of a broken rule.
void ConferirReformaAntesDeAssinar(const TCTe& cte);

}  // namespace zv
