/*
 * Recomputes every IBS and CBS figure of a CT-e from its base and rates, and collects each
 * mismatch as a TDivergenciaIBSCBS instead of stopping at the first. ConferirIBSCBS drives a local
 * Conferencia that appends to the caller's list in layout order: the three taxes with their
 * deferral and give-back deductions, then the vIBS sum, then the free-zone, regular and
 * government-purchase pairs, and last vTotDFe. ValorPorAliquota does all rounding in 128-bit
 * integers on Moeda's raw ten-thousandths. TotalDocumento picks the expected total by the year of
 * dhEmi, and TextoDivergencia turns one entry into the message the reform check reports.
 */
#include "document/conferencia_ibscbs.h"

#include <cstdint>
#include <cstdlib>

#include "document/cte.h"
#include "platform/data_hora.h"
#include "platform/formato_regional.h"

namespace zv {

namespace {

// Prefix of every field path reported here; the group and tag names passed to Conferencia are
// appended to it.
constexpr std::string_view kGrupo = "imp.IBSCBS.gIBSCBS.";
// 0.01 in ten-thousandths.
constexpr std::int64_t kTolerancia = 100;
// The first year whose total adds IBS and CBS to the price of the service.
constexpr int kPrimeiroAnoTotalComTributos = 2027;

// Rejection codes of the value rules, per tax: state IBS, municipal IBS, CBS.
struct CodigosTributo {
  int valor, diferido;
};
// Each value rule reports its tax's valor code, and the deferred part of gDif reports diferido;
// the free-zone, regular and government-purchase pairs reuse the valor code of their tax.
constexpr CodigosTributo kCodigosIBSUF{318, 320}, kCodigosIBSMun{323, 325}, kCodigosCBS{327, 329};
constexpr int kCodigoSomaIBS = 317, kCodigoTotalObrigatorio = 360, kCodigoTotal = 365;

class Conferencia {
 public:
  // Keeps a reference to the caller's list, so the list must outlive the object; every method only
  // appends to it.
  explicit Conferencia(std::vector<TDivergenciaIBSCBS>& lista) : lista_(lista) {}

  void Valor(const std::string& campo, Moeda informado, Moeda calculado, std::string calculo,
             int codigo) {
    // The difference is taken in raw units, so a value 0.01 off (100) still passes and one 0.0101
    // off fails. Every entry added here carries the ValorPorAliquota rule, whatever the field.
    if (std::llabs(informado.Bruto() - calculado.Bruto()) > kTolerancia)
      lista_.push_back({TRegraIBSCBS::ValorPorAliquota, campo, informado, calculado,
                        std::move(calculo), codigo});
  }
  void Soma(TRegraIBSCBS regra, const std::string& campo, Moeda informado, Moeda calculado,
            std::string calculo, int codigo) {
    // Sums get no tolerance: even a single ten-thousandth of difference is listed.
    if (informado != calculado)
      lista_.push_back({regra, campo, informado, calculado, std::move(calculo), codigo});
  }
  void Falta(TRegraIBSCBS regra, const std::string& campo, Moeda calculado, std::string calculo,
             int codigo) {
    // informado is a default Moeda because the field was not given; TextoDivergencia prints no
    // informed value for this rule.
    lista_.push_back({regra, campo, Moeda(), calculado, std::move(calculo), codigo});
  }

  // One of gIBSUF, gIBSMun, gCBS: the rate (or the effective rate of gRed) over the base, less
  // the deferred and the given-back parts.
  void Tributo(const std::string& grupo, const std::string& tagAliquota, Moeda aliquota,
               const std::string& tagValor, Moeda valor, Moeda base, const TTributoIBSCBS& t,
               CodigosTributo codigos) {
    std::string calculo = "vBC x " + (t.gRed ? std::string("pAliqEfet") : tagAliquota) + " / 100";
    // With gRed the nominal rate plays no part in the expected value; only pAliqEfet is used.
    const Moeda bruto = ValorPorAliquota(base, t.gRed ? t.gRed->pAliqEfet : aliquota);
    Moeda esperado = bruto;
    if (t.gDif) {
      // The deferred part is checked before the value, so its entry comes first in the list.
      // Example: vBC 1000.00 at 0.10 gives 1.00, and pDif 50 then expects vDif 0.50.
      Valor(std::string(kGrupo) + grupo + ".gDif.vDif", t.gDif->vDif,
            ValorPorAliquota(bruto, t.gDif->pDif), "(" + calculo + ") x pDif / 100",
            codigos.diferido);
      // The informed vDif is deducted, not the computed one, so a value consistent with a wrong
      // vDif is reported only through the vDif entry.
      esperado -= t.gDif->vDif;
      calculo += " - vDif";
    }
    if (t.gDevTrib) {
      // vDevTrib is taken as informed; nothing here checks it against a rule.
      esperado -= t.gDevTrib->vDevTrib;
      calculo += " - vDevTrib";
    }
    Valor(std::string(kGrupo) + grupo + "." + tagValor, valor, esperado, calculo, codigos.valor);
  }

  // A rate and value pair with no deductions (regular, government purchase, free zone).
  void Par(const std::string& grupo, const std::string& tagAliquota, Moeda aliquota,
           const std::string& tagValor, Moeda valor, Moeda base, int codigo) {
    Valor(std::string(kGrupo) + grupo + "." + tagValor, valor, ValorPorAliquota(base, aliquota),
          "vBC x " + tagAliquota + " / 100", codigo);
  }

 private:
  std::vector<TDivergenciaIBSCBS>& lista_;
};

}  // namespace

// Example: base 1000.00 (raw 10000000) x rate 0.10 (raw 1000) = 1e10, and 1e10 / 1e8 = 100 cents =
// 1.00. The product is formed in __int128 because two raw int64 values can overflow 64 bits.
Moeda ValorPorAliquota(Moeda base, Moeda aliquota) {
  // base and rate in ten-thousandths: their product / 100 is in 1e-10 of a unit; to cents that
  // is a division by 1e8, rounded half away from zero.
  const __int128 produto = static_cast<__int128>(base.Bruto()) * aliquota.Bruto();
  const __int128 divisor = 100000000;
  __int128 centavos = produto / divisor;
  const __int128 resto = produto % divisor;
  // Division truncates toward zero, so the remainder has the product's sign; half the divisor or
  // more moves the result one cent away from zero on that side. Example: 0.50 x 1.00 gives 5e7,
  // remainder 5e7, so 0.005 becomes 0.01.
  if (resto * 2 >= divisor) ++centavos;
  if (resto * 2 <= -divisor) --centavos;
  // Cents are scaled back to raw ten-thousandths.
  return Moeda::DeCentesimosDeMilesimo(static_cast<std::int64_t>(centavos * 100));
}

int AnoDeEmissao(const TCTe& cte) {
  // A zero dhEmi gives year 0, which is below kPrimeiroAnoTotalComTributos, so an undated document
  // is totalled like one issued before 2027.
  return cte.Ide.dhEmi == 0 ? 0 : DecodificarDataHora(cte.Ide.dhEmi).ano;
}

Moeda TotalDocumento(const TCTe& cte) {
  Moeda total = cte.vPrest.vTPrest;
  // The informed vIBS and vCBS are added, not recomputed ones; without the IBSCBS or gIBSCBS group
  // the total stays vTPrest.
  if (AnoDeEmissao(cte) >= kPrimeiroAnoTotalComTributos && cte.Imp.IBSCBS &&
      cte.Imp.IBSCBS->gIBSCBS)
    total += cte.Imp.IBSCBS->gIBSCBS->vIBS + cte.Imp.IBSCBS->gIBSCBS->gCBS.vCBS;
  return total;
}

std::string CalculoDoTotal(const TCTe& cte) {
  const int ano = AnoDeEmissao(cte);
  const std::string emitido = "CT-e emitido em " + std::to_string(ano);
  // The year shown is that of AnoDeEmissao, 0 for an undated document.
  if (ano < kPrimeiroAnoTotalComTributos) return "vTPrest: " + emitido;
  return "vTPrest + vIBS + vCBS: " + emitido;
}

std::vector<TDivergenciaIBSCBS> ConferirIBSCBS(const TCTe& cte) {
  std::vector<TDivergenciaIBSCBS> lista;
  // Without the IBSCBS group nothing is checked, and vTotDFe is then not required either.
  if (!cte.Imp.IBSCBS) return lista;
  Conferencia c(lista);
  if (const TgIBSCBS* g = cte.Imp.IBSCBS->gIBSCBS.get()) {
    c.Tributo("gIBSUF", "pIBSUF", g->gIBSUF.pIBSUF, "vIBSUF", g->gIBSUF.vIBSUF, g->vBC, g->gIBSUF,
              kCodigosIBSUF);
    c.Tributo("gIBSMun", "pIBSMun", g->gIBSMun.pIBSMun, "vIBSMun", g->gIBSMun.vIBSMun, g->vBC,
              g->gIBSMun, kCodigosIBSMun);
    c.Soma(TRegraIBSCBS::SomaIBS, std::string(kGrupo) + "vIBS", g->vIBS,
           g->gIBSUF.vIBSUF + g->gIBSMun.vIBSMun, "vIBSUF + vIBSMun", kCodigoSomaIBS);
    c.Tributo("gCBS", "pCBS", g->gCBS.pCBS, "vCBS", g->gCBS.vCBS, g->vBC, g->gCBS, kCodigosCBS);
    if (const TgALCZFMCBS* z = g->gCBS.gALCZFMCBS.get())
      c.Par("gCBS.gALCZFMCBS", "pAliqEfetRegCBS", z->pAliqEfetRegCBS, "vTribRegCBS", z->vTribRegCBS,
            g->vBC, kCodigosCBS.valor);
    // Each optional group is checked against the same vBC as the main taxes.
    if (const TgTribRegular* r = g->gTribRegular.get()) {
      c.Par("gTribRegular", "pAliqEfetRegIBSUF", r->pAliqEfetRegIBSUF, "vTribRegIBSUF",
            r->vTribRegIBSUF, g->vBC, kCodigosIBSUF.valor);
      c.Par("gTribRegular", "pAliqEfetRegIBSMun", r->pAliqEfetRegIBSMun, "vTribRegIBSMun",
            r->vTribRegIBSMun, g->vBC, kCodigosIBSMun.valor);
      c.Par("gTribRegular", "pAliqEfetRegCBS", r->pAliqEfetRegCBS, "vTribRegCBS", r->vTribRegCBS,
            g->vBC, kCodigosCBS.valor);
    }
    if (const TgTribCompraGov* gov = g->gTribCompraGov.get()) {
      c.Par("gTribCompraGov", "pAliqIBSUF", gov->pAliqIBSUF, "vTribIBSUF", gov->vTribIBSUF, g->vBC,
            kCodigosIBSUF.valor);
      c.Par("gTribCompraGov", "pAliqIBSMun", gov->pAliqIBSMun, "vTribIBSMun", gov->vTribIBSMun,
            g->vBC, kCodigosIBSMun.valor);
      c.Par("gTribCompraGov", "pAliqCBS", gov->pAliqCBS, "vTribCBS", gov->vTribCBS, g->vBC,
            kCodigosCBS.valor);
    }
  }
  // A zero vTotDFe counts as missing and is reported under rule 360 instead of being compared with
  // the total.
  if (cte.Imp.vTotDFe.Zero())
    c.Falta(TRegraIBSCBS::TotalObrigatorio, "imp.vTotDFe", TotalDocumento(cte), CalculoDoTotal(cte),
            kCodigoTotalObrigatorio);
  else
    c.Soma(TRegraIBSCBS::TotalDocumento, "imp.vTotDFe", cte.Imp.vTotDFe, TotalDocumento(cte),
           CalculoDoTotal(cte), kCodigoTotal);
  return lista;
}

std::string TextoDivergencia(const TDivergenciaIBSCBS& d) {
  // Only rule 360 has no informed value; every other rule prints both values.
  if (d.regra == TRegraIBSCBS::TotalObrigatorio)
    return d.campo + " obrigatório com o grupo imp.IBSCBS; calculado " +
           FormatarNumero("0.00", d.calculado.ComoDouble()) + " (" + d.calculo + ")";
  return d.campo + " informado " + FormatarNumero("0.00", d.informado.ComoDouble()) +
         " difere do calculado " + FormatarNumero("0.00", d.calculado.ComoDouble()) + " (" +
         d.calculo + ")";
}

}  // namespace zv
