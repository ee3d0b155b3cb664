/*
 * Answers the DACTE's display questions about a CT-e's values: service components by 1-based
 * position, and the ICMS base, rate, base reduction, tax and situation text. All four ICMS figures
 * come from one helper that picks the group matching SituTrib, so the accessors always read the
 * same group.
 */
#include "document/cte_valores.h"

namespace zv {

std::string TCompCollection::NomeComponente(int n) const {
  // Items is 0-based, so position 1 reads Items(0), while position 0 or Count()+1 returns an empty
  // value.
  return n >= 1 && n <= Count() ? Items(n - 1).xNome : std::string();
}

Moeda TCompCollection::ValorComponente(int n) const {
  return n >= 1 && n <= Count() ? Items(n - 1).vComp : Moeda();
}

namespace {

struct Figuras {
  Moeda base, aliquota, reducao, imposto;
};

// The four figures the DACTE prints, read from the group the situation selects.
Figuras FigurasDe(const TICMS& icms) {
  // cst60 reports the retained substitution figures. Groups 00 and 60 carry no reduction, and
  // cst45, cst51, cstIndSN and any other situation give all four figures as 0.
  switch (icms.SituTrib) {
    case cst00:
      return {icms.CST00.vBC, icms.CST00.pICMS, {}, icms.CST00.vICMS};
    case cst20:
      return {icms.CST20.vBC, icms.CST20.pICMS, icms.CST20.pRedBC, icms.CST20.vICMS};
    case cst60:
      return {icms.CST60.vBCSTRet, icms.CST60.pICMSSTRet, {}, icms.CST60.vICMSSTRet};
    case cst90:
      return {icms.CST90.vBC, icms.CST90.pICMS, icms.CST90.pRedBC, icms.CST90.vICMS};
    case cst90OutraUF: {
      const auto& o = icms.ICMSOutraUF;
      return {o.vBCOutraUF, o.pICMSOutraUF, o.pRedBCOutraUF, o.vICMSOutraUF};
    }
    default:
      return {};
  }
}

}  // namespace

Moeda TICMS::ValorBaseCalculo() const {
  return FigurasDe(*this).base;
}
Moeda TICMS::ValorAliquota() const {
  return FigurasDe(*this).aliquota;
}
Moeda TICMS::PercentualReducaoBase() const {
  return FigurasDe(*this).reducao;
}
Moeda TICMS::ValorImposto() const {
  return FigurasDe(*this).imposto;
}

std::string TICMS::TextoSituacao() const {
  switch (SituTrib) {
    case cst00:
      return "00-ICMS NORMAL";
    case cst20:
      return "20-ICMS COM REDUÇÃO DE BC";
    // cst41 shares the text of cst40.
    case cst40:
    case cst41:
      return "40-ICMS ISENÇÃO";
    case cst51:
      return "51-ICMS DIFERIDO";
    case cst60:
      return "60-ICMS COBRADO ANTERIORMENTE POR SUBST. TRIBUTÁRIA";
    case cst90:
      return "90-ICMS OUTARS SITUACOES";
    case cst90OutraUF:
      return "90-ICMS DEVIDO A OUTRA UF";
    case cstIndSN:
      return "SN-SIMPLES NACIONAL";
    default:
      return {};
  }
}

}  // namespace zv
