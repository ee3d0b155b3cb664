#pragma once
// Service values and taxes of a CT-e, with the figures the printed DACTE shows.
#include <memory>
#include <string>

#include "document/colecao.h"
#include "document/conversao.h"
#include "document/cte_reforma.h"
#include "platform/moeda.h"

namespace zv {

struct TCompCollectionItem {
  std::string xNome;  // component name
  Moeda vComp;
};

class TCompCollection : public TColecao<TCompCollectionItem> {
 public:
  // The n-th component counted from 1; beyond the last one an empty name and 0.
  std::string NomeComponente(int n) const;
  Moeda ValorComponente(int n) const;
};

struct TvPrest {
  Moeda vTPrest;  // total of the service
  Moeda vRec;     // amount to receive
  TCompCollection Comp;
};

// Every tax-situation group starts at cst00; the filler sets the code of its group.
struct TCST00 {
  TpcnCSTIcms CST = cst00;
  Moeda vBC, pICMS, vICMS;
};
struct TCST20 {
  TpcnCSTIcms CST = cst00;
  Moeda pRedBC, vBC, pICMS, vICMS;
};
struct TCST45 {
  TpcnCSTIcms CST = cst00;
};
struct TCST60 {
  TpcnCSTIcms CST = cst00;
  Moeda vBCSTRet, vICMSSTRet, pICMSSTRet, vCred;
};
struct TCST90 {
  TpcnCSTIcms CST = cst00;
  Moeda pRedBC, vBC, pICMS, vICMS, vCred;
  std::string infAdFisco;
};
struct TICMSOutraUF {
  TpcnCSTIcms CST = cst00;
  Moeda pRedBCOutraUF, vBCOutraUF, pICMSOutraUF, vICMSOutraUF;
  std::string infAdFisco;
};
struct TICMSSN {
  int indSN = 0;  // 1 when the issuer is in the simplified regime
  std::string infAdFisco;
};

class TICMS {
 public:
  TpcnCSTIcms SituTrib = cst00;  // selects the group written
  TCST00 CST00;
  TCST20 CST20;
  TCST45 CST45;
  TCST60 CST60;
  TCST90 CST90;
  TICMSOutraUF ICMSOutraUF;
  TICMSSN ICMSSN;
  // Exempted ICMS and the state's benefit code, written at the end of the groups 20, 45, 60, 90
  // and OutraUF when cBenef is given.
  Moeda vICMSDeson;
  std::string cBenef;

  // Figures of the group SituTrib selects; 0 for a situation that carries none.
  Moeda ValorBaseCalculo() const;
  Moeda ValorAliquota() const;
  Moeda PercentualReducaoBase() const;
  Moeda ValorImposto() const;
  // "00-ICMS NORMAL" and the like; empty for a situation without a text.
  std::string TextoSituacao() const;
};

// ICMS shared with the destination state.
struct TICMSUFFim {
  Moeda vBCUFFim, pFCPUFFim, pICMSUFFim, pICMSInter, pICMSInterPart, vFCPUFFim, vICMSUFFim,
      vICMSUFIni;
};

struct TImp {
  TICMS ICMS;
  std::unique_ptr<TICMSUFFim> ICMSUFFim;  // absent until created
  std::string InfAdFisco;
  Moeda vTotTrib;                   // approximate total of taxes
  std::unique_ptr<TIBSCBS> IBSCBS;  // absent until created
  Moeda vTotDFe;                    // vTPrest + IBS + CBS; 0 = not written
};

}  // namespace zv
