/*
 * Applies the table-driven tax reform rules to a CT-e and stops at the first one broken, returning
 * it as a TFalhaReforma. Each rule calls Recusar, which throws a local Quebra that only
 * ConferirReforma catches, so no later check runs once one fails. ConferirReforma runs the issuer
 * and government-purchase checks on any document. Only when imp/IBSCBS is present does it go on to
 * Conferencia's checks against the classification table and finally the first mismatch from
 * ConferirIBSCBS. ConferirReformaAntesDeAssinar wraps this with the program's table and turns a
 * failure into zv::Erro.
 */
#include "document/conferencia_reforma.h"

#include <optional>

#include "document/conferencia_ibscbs.h"
#include "document/cte.h"
#include "document/tabela_classificacao.h"
#include "platform/data_hora.h"
#include "platform/erro.h"
#include "platform/formato_regional.h"

namespace zv {

namespace {

// A rule broken: stops the check with its code and message.
struct Quebra {
  // Thrown, never returned; every Recusar call here gives it a non-empty message.
  TFalhaReforma falha;
};

[[noreturn]] void Recusar(int codigo, const std::string& mensagem) {
  // Code 0 marks a rule whose code is not known and leaves the message without the "Regra N: "
  // prefix.
  throw Quebra{
      {codigo, (codigo ? "Regra " + std::to_string(codigo) + ": " : std::string()) + mensagem}};
}

std::string Numero(Moeda v) {
  // Two places when the last two raw ten-thousandths are zero, four otherwise: 12.5 (raw 125000)
  // prints 12.50, and 0.0125 (raw 125) prints 0.0125.
  return FormatarNumero(v.Bruto() % 100 == 0 ? "0.00" : "0.0000", v.ComoDouble());
}

std::string DataDeEmissao(const TCTe& cte) {
  // The yyyy-mm-dd form lets callers compare dates as plain strings; an empty string stands for no
  // date.
  return cte.Ide.dhEmi == 0 ? std::string() : FormatarDataHora("yyyy-mm-dd", cte.Ide.dhEmi);
}

// The group is required from the dates the authorities switched the rule on.
void ConferirGrupoExigido(const TCTe& cte) {
  // A document that has the group, or an issuer whose CRT is not 3, is never refused here.
  if (cte.Imp.IBSCBS || cte.Emit.CRT != 3) return;
  const std::string inicio = cte.Ide.tpAmb == taProducao ? "2026-01-05" : "2025-11-03";
  // An undated document gives an empty string, which sorts before both start dates, so this rule
  // never refuses it.
  if (DataDeEmissao(cte) >= inicio)
    Recusar(310,
            "imp.IBSCBS: grupo obrigatório para emitente do Regime Normal (emit.CRT 3) em CT-e "
            "emitido desde " +
                inicio);
}

// One of state IBS, municipal IBS, CBS: its rate, reduction and deferral groups.
struct Tributo {
  const char* grupo;     // "gIBSUF"
  const char* aliquota;  // "pIBSUF"
  Moeda valorAliquota;
  // Reference into the document; each Tributo lives only inside Grupo's local array.
  const TTributoIBSCBS& t;
  // Empty when the code carries no reduction; pRedAliq is then not compared.
  std::optional<Moeda> reducao;  // the code's pRedIBS / pRedCBS
  // Empty when the year's rates do not apply or the table gives none for that year.
  std::optional<Moeda> vigente;  // the year's rate
  // codigoRed + 1 is used for a wrong pAliqEfet, so 389 gives 390.
  int codigoVigente, codigoDif, codigoRed;
};

class Conferencia {
 public:
  // Dereferences cte.Imp.IBSCBS, so it may only be built when the group is present, as
  // ConferirReforma ensures.
  Conferencia(const TCTe& cte, const TTabelaClassificacao& tabela)
      : cte_(cte), tabela_(tabela), ibscbs_(*cte.Imp.IBSCBS) {}

  // The order of the checks decides which refusal is reported when several rules are broken: CST,
  // code, use in CT-e, validity, CST agreement, gIBSCBS by CST, the group's taxes, gEstornoCred,
  // and last the government purchase.
  void Conferir() {
    const TCSTIBSCBS* cst = tabela_.CST(ibscbs_.CST);
    if (!cst) Recusar(311, "imp.IBSCBS.CST " + ibscbs_.CST + " não existe na " + Versao());
    const TClassificacaoTributaria* cls = tabela_.Classificacao(ibscbs_.cClassTrib);
    const std::string campoCls = "imp.IBSCBS.cClassTrib " + ibscbs_.cClassTrib;
    if (!cls) Recusar(312, campoCls + " não existe na " + Versao());
    // An unset usoCTe leaves the code allowed; only an explicit false refuses it.
    if (cls->usoCTe && !*cls->usoCTe)
      Recusar(312, campoCls + " não pode ser usado em CT-e (indCTe 0 na " + Versao() + ")");
    const std::string data = DataDeEmissao(cte_);
    // A code without an end date, or an undated document, skips this rule.
    if (!cls->dFimVig.empty() && !data.empty() && data > cls->dFimVig)
      Recusar(312, campoCls + " fora de vigência em " + data + " (dFimVig " + cls->dFimVig +
                       " na " + Versao() + ")");
    if (cls->cst != ibscbs_.CST)
      Recusar(313, campoCls + " é do CST " + cls->cst + ", não do CST " + ibscbs_.CST + " (" +
                       Versao() + ")");
    const TgIBSCBS* g = ibscbs_.gIBSCBS.get();
    // An indicator that is neither Vedado nor Exigido leaves gIBSCBS optional.
    if (cst->gIBSCBS == TIndicador::Vedado && g)
      Recusar(314,
              "imp.IBSCBS.gIBSCBS não permitido para o CST " + ibscbs_.CST + " (" + Versao() + ")");
    if (cst->gIBSCBS == TIndicador::Exigido && !g)
      Recusar(315,
              "imp.IBSCBS.gIBSCBS obrigatório para o CST " + ibscbs_.CST + " (" + Versao() + ")");
    if (g) Grupo(*g, *cst, *cls);
    Indicador(cls->gEstornoCred, ibscbs_.gEstornoCred != nullptr, "imp.IBSCBS.gEstornoCred");
    CompraGovernamental();
  }

 private:
  std::string Versao() const { return tabela_.Versao(); }

  // Rules whose rejection code is not known are refused with 0. Any indicator other than Vedado or
  // Exigido accepts both presence and absence.
  void Indicador(TIndicador ind, bool presente, const std::string& campo) {
    if (ind == TIndicador::Vedado && presente)
      Recusar(0, campo + " não permitido para o cClassTrib " + ibscbs_.cClassTrib + " (" +
                     Versao() + ")");
    if (ind == TIndicador::Exigido && !presente)
      Recusar(0, campo + " obrigatório para o cClassTrib " + ibscbs_.cClassTrib + " (" + Versao() +
                     ")");
  }

  void Grupo(const TgIBSCBS& g, const TCSTIBSCBS& cst, const TClassificacaoTributaria& cls) {
    // The rates in force apply to a standard-rate code outside a government purchase; fixed,
    // uniform and rate-less codes and reduced purchases follow rules of their own.
    const TAliquotasAno* ano = cls.tipoAliquota == "Padrão" && !cte_.Ide.gCompraGov
                                   ? tabela_.Aliquotas(AnoDeEmissao(cte_))
                                   : nullptr;
    // Codes in each row are, in order, rate in force, gDif and gRed. A null ano leaves every
    // vigente empty, so no rate is compared with the year's.
    const Tributo tributos[] = {
        {"gIBSUF", "pIBSUF", g.gIBSUF.pIBSUF, g.gIBSUF, cls.pRedIBS,
         ano ? ano->pIBSUF : std::nullopt, 316, 319, 389},
        {"gIBSMun", "pIBSMun", g.gIBSMun.pIBSMun, g.gIBSMun, cls.pRedIBS,
         ano ? ano->pIBSMun : std::nullopt, 321, 324, 391},
        {"gCBS", "pCBS", g.gCBS.pCBS, g.gCBS, cls.pRedCBS, ano ? ano->pCBS : std::nullopt, 326, 328,
         393},
    };
    // Recusar throws, so state IBS is checked first and a fault there hides any fault in the later
    // taxes.
    for (const Tributo& t : tributos) UmTributo(t, cst);
    Indicador(cls.gTribRegular, g.gTribRegular != nullptr, "imp.IBSCBS.gIBSCBS.gTribRegular");
  }

  void UmTributo(const Tributo& t, const TCSTIBSCBS& cst) {
    const std::string campo = std::string("imp.IBSCBS.gIBSCBS.") + t.grupo;
    // Raw values are compared exactly; rates get no tolerance.
    if (t.vigente && t.valorAliquota != *t.vigente)
      Recusar(t.codigoVigente, campo + "." + t.aliquota + " " + Numero(t.valorAliquota) +
                                   " difere da alíquota vigente em " +
                                   std::to_string(AnoDeEmissao(cte_)) + ", " + Numero(*t.vigente));
    // The CST decides gDif and gRed for all three taxes alike.
    if (cst.gDif == TIndicador::Exigido && !t.t.gDif)
      Recusar(t.codigoDif, campo + ".gDif obrigatório para o CST " + ibscbs_.CST);
    if (cst.gDif == TIndicador::Vedado && t.t.gDif)
      Recusar(t.codigoDif, campo + ".gDif não permitido para o CST " + ibscbs_.CST);
    if (cst.gRed == TIndicador::Exigido && !t.t.gRed)
      Recusar(t.codigoRed, campo + ".gRed obrigatório para o CST " + ibscbs_.CST);
    if (cst.gRed == TIndicador::Vedado && t.t.gRed)
      Recusar(t.codigoRed, campo + ".gRed não permitido para o CST " + ibscbs_.CST);
    // Without gRed there is no reduction and no effective rate to check.
    if (!t.t.gRed) return;
    const TRed& red = *t.t.gRed;
    if (t.reducao && red.pRedAliq != *t.reducao)
      Recusar(t.codigoRed, campo + ".gRed.pRedAliq " + Numero(red.pRedAliq) +
                               " difere da redução do cClassTrib " + ibscbs_.cClassTrib + ", " +
                               Numero(*t.reducao) + " (" + Versao() + ")");
    // rate x (1 - pRedAliq / 100), in ten-thousandths, rounded half up to four places.
    const __int128 produto =
        static_cast<__int128>(t.valorAliquota.Bruto()) * (1000000 - red.pRedAliq.Bruto());
    // 1000000 is 100.0000 in raw units, and the nominal rate of the group is the one reduced.
    // Example: rate 0.1000 (raw 1000) with pRedAliq 60 gives 1000 x 400000 = 4e8; adding 500000
    // and dividing by 1e6 gives 400, so pAliqEfet must be 0.0400.
    const std::int64_t efetiva = static_cast<std::int64_t>((produto + 500000) / 1000000);
    if (red.pAliqEfet.Bruto() != efetiva)
      Recusar(t.codigoRed + 1, campo + ".gRed.pAliqEfet " + Numero(red.pAliqEfet) + " difere de " +
                                   t.aliquota + " x (1 - pRedAliq / 100), " +
                                   Numero(Moeda::DeCentesimosDeMilesimo(efetiva)));
  }

  void CompraGovernamental() {
    const TgCompraGov* gov = cte_.Ide.gCompraGov.get();
    const bool tributo = ibscbs_.gIBSCBS && ibscbs_.gIBSCBS->gTribCompraGov;
    // With gCompraGov but no gIBSCBS nothing is asked here, because gTribCompraGov only exists
    // inside gIBSCBS.
    if (gov && ibscbs_.gIBSCBS && !tributo)
      Recusar(398, "imp.IBSCBS.gIBSCBS.gTribCompraGov obrigatório com ide.gCompraGov");
    if (!gov && tributo)
      Recusar(399, "imp.IBSCBS.gIBSCBS.gTribCompraGov não permitido sem ide.gCompraGov");
  }

  const TCTe& cte_;
  const TTabelaClassificacao& tabela_;
  const TIBSCBS& ibscbs_;
};

// refDFeAnt by the kind of operation (schema annotation of TCompraGovReduzido): required for 2
// (one key) and 3, not allowed for 1 and 4.
void ConferirDocumentoAnterior(const TCTe& cte) {
  const TgCompraGov* gov = cte.Ide.gCompraGov.get();
  if (!gov) return;
  // tpOperGov values other than 1 to 4 pass with any number of keys.
  const std::size_t n = gov->refDFeAnt.size();
  const std::string tipo = "ide.gCompraGov.tpOperGov " + std::to_string(gov->tpOperGov);
  if ((gov->tpOperGov == 1 || gov->tpOperGov == 4) && n > 0)
    Recusar(0, "ide.gCompraGov.refDFeAnt não permitido com " + tipo);
  if ((gov->tpOperGov == 2 || gov->tpOperGov == 3) && n == 0)
    Recusar(0, "ide.gCompraGov.refDFeAnt obrigatório com " + tipo);
  if (gov->tpOperGov == 2 && n > 1)
    Recusar(0, "ide.gCompraGov.refDFeAnt: " + tipo + " aceita uma só chave, informadas " +
                   std::to_string(n));
}

}  // namespace

TFalhaReforma ConferirReforma(const TCTe& cte, const TTabelaClassificacao& tabela) {
  try {
    ConferirGrupoExigido(cte);
    ConferirDocumentoAnterior(cte);
    // The two checks above hold without the group; everything after needs the group and the table.
    if (!cte.Imp.IBSCBS) return {};
    Conferencia(cte, tabela).Conferir();
    // The figures are checked only once every table rule holds. Of their mismatches, only the
    // first in layout order is reported, with its own code.
    const auto divergencias = ConferirIBSCBS(cte);
    if (!divergencias.empty())
      Recusar(divergencias.front().codigo, TextoDivergencia(divergencias.front()));
  } catch (const Quebra& q) {
    return q.falha;
  }
  return {};
}

void ConferirReformaAntesDeAssinar(const TCTe& cte) {
  // Without the group nothing is asked of the table, which need not even be there.
  static const TTabelaClassificacao semTabela;
  const TFalhaReforma falha =
      ConferirReforma(cte, cte.Imp.IBSCBS ? TabelaClassificacaoPadrao() : semTabela);
  // A rule with code 0 still has a message, so every failure raises.
  if (!falha.mensagem.empty()) throw Erro(falha.mensagem);
}

}  // namespace zv
