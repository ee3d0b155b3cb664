#pragma once
// The tax reform groups of a CT-e filled in code for tests: imp/IBSCBS with every sub-group whose
// figures agree with each other (base 1500.00, IBS UF 0.10 % with deferral and give-back, IBS
// municipal 0.05 % reduced to 0.03 %, CBS 0.90 %), vTotDFe, government purchase, advance payment,
// the issuer's free-zone registration and one payment link.
//
//   auto cte = zvtest::CriarCTeRodoviario();
//   zvtest::AdicionarReforma(*cte);      // every group, consistent figures
//   zvtest::AdicionarIBSCBSSimples(*cte) // the plain group a regime-normal carrier sends
#include <string>

#include "document/cte.h"
#include "support/cte_exemplo.h"

namespace zvtest {

// CST 000, classification 000001, base = vTPrest (1500.00), the rates in force in 2026 (IBS UF
// 0.10 %, IBS municipal 0.00 %, CBS 0.90 %): vIBS 1.50, vCBS 13.50; vTotDFe 1500.00, the price
// of the service, as the authorities want it for a CT-e issued up to 2026.
inline void AdicionarIBSCBSSimples(zv::TCTe& cte) {
  zv::TIBSCBS& t = zv::Criar(cte.Imp.IBSCBS);
  t.CST = "000";
  t.cClassTrib = "000001";
  zv::TgIBSCBS& g = zv::Criar(t.gIBSCBS);
  g.vBC = cte.vPrest.vTPrest;
  g.gIBSUF.pIBSUF = Valor(0.1);
  g.gIBSUF.vIBSUF = Valor(1.5);
  g.gIBSMun.pIBSMun = Valor(0);
  g.gIBSMun.vIBSMun = Valor(0);
  g.vIBS = Valor(1.5);
  g.gCBS.pCBS = Valor(0.9);
  g.gCBS.vCBS = Valor(13.5);
  cte.Imp.vTotDFe = cte.vPrest.vTPrest;
}

inline void AdicionarReforma(zv::TCTe& cte) {
  using zv::Criar;
  AdicionarIBSCBSSimples(cte);
  zv::TIBSCBS& t = *cte.Imp.IBSCBS;
  t.gIBSCBS->gIBSMun.pIBSMun = Valor(0.05);
  t.indDoacao = "1";
  zv::TgIBSCBS& g = *t.gIBSCBS;
  // IBS UF: 1.50 gross, 10 % deferred (0.15), 0.05 given back.
  Criar(g.gIBSUF.gDif) = {Valor(10), Valor(0.15)};
  Criar(g.gIBSUF.gDevTrib) = {Valor(5), Valor(0.05)};
  g.gIBSUF.vIBSUF = Valor(1.3);
  // IBS municipal: 0.05 % reduced by 40 % to 0.03 %.
  Criar(g.gIBSMun.gRed) = {Valor(40), Valor(0.03)};
  g.gIBSMun.vIBSMun = Valor(0.45);
  g.vIBS = Valor(1.75);
  Criar(g.gCBS.gALCZFMCBS) = {Valor(0.9), Valor(13.5)};
  zv::TgTribRegular& r = Criar(g.gTribRegular);
  r.CSTReg = "000";
  r.cClassTribReg = "000001";
  r.pAliqEfetRegIBSUF = Valor(0.1);
  r.vTribRegIBSUF = Valor(1.5);
  r.pAliqEfetRegIBSMun = Valor(0.05);
  r.vTribRegIBSMun = Valor(0.75);
  r.pAliqEfetRegCBS = Valor(0.9);
  r.vTribRegCBS = Valor(13.5);
  Criar(g.gTribCompraGov) = {Valor(0.1),  Valor(1.5), Valor(0.05),
                             Valor(0.75), Valor(0.9), Valor(13.5)};
  Criar(t.gEstornoCred) = {Valor(1), Valor(2)};

  zv::TgCompraGov& gov = Criar(cte.Ide.gCompraGov);
  gov.tpEnteGov = 2;
  gov.pRedutor = Valor(10.5);
  gov.tpOperGov = 3;
  gov.refDFeAnt = {ChaveExemplo(57, 77, kCnpjEmitenteExemplo),
                   ChaveExemplo(57, 78, kCnpjEmitenteExemplo)};
  cte.Ide.tpPagAnt = "1";
  cte.Ide.gPagAntecipado = {ChaveExemplo(57, 79, kCnpjEmitenteExemplo)};
  cte.Emit.ISUFEmit = "123456789";
  zv::TpgtoCI& p = Criar(cte.pgtoVinc).pgto.Add();
  p.nPag = "1";
  p.idTransacao = "TX-0001/A&B";
  p.tpMeioPgto = "01";
  p.CNPJReceb = kCnpjEmitenteExemplo;
  p.CNPJBasePSP = "00000000";
}

}  // namespace zvtest
