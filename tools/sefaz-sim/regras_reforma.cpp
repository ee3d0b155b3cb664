/*
 * Regras reads ide, imp and IBSCBS of one infCte, plus the date and year of dhEmi, once. Aplicar
 * then runs the regime check, the IBSCBS group, the government purchase and the document total,
 * each throwing at the first rule broken. Amounts and rates are integers in ten-thousandths, and
 * products are rounded to whole cents before comparison. ConferirReforma lets a Rejeicao through
 * and turns any other std::exception into a 999.
 */
#include "regras_reforma.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "documento_xml.h"
#include "platform/texto.h"
#include "rejeicao.h"
#include "tabela_reforma.h"

namespace zv::sim {

namespace {

using Dec = std::int64_t;  // ten-thousandths

// A number of the document; the schema has already made sure of its form.
Dec Numero(xmlNodePtr pai, const char* nome) {
  return DecimalDoTexto(TextoDoFilho(pai, nome)).value_or(0);
}

// base x rate / 100 to whole cents, half away from zero, back in ten-thousandths.
Dec Produto(Dec base, Dec aliquota) {
  // Example: base 100.0000 (1000000) at 12.5000 (125000) gives 125000000000. Adding 50000000 and
  // dividing by 100000000 gives 1250 cents, returned as 125000, that is 12.5000.
  const __int128 p = static_cast<__int128>(base) * aliquota;  // 1e-8 units x 100
  const __int128 centavos = (p + 50000000) / 100000000;
  return static_cast<Dec>(centavos) * 100;
}

std::string Texto(Dec v) {
  // Integer part, then the remainder padded to four digits by adding 10000 and dropping the
  // leading 1: 125000 gives "12.5000", and 5 gives "0.0005".
  const std::string s =
      std::to_string(v / 10000) + "." + std::to_string(10000 + v % 10000).substr(1);
  return s;
}

// One row per tax: its group and field names, plus the rejection codes for a rate not in force, a
// wrong value, deferral presence, deferred value and reduction presence. reducao + 1 is used for a
// wrong effective rate.
struct Tributo {
  const char* grupo;
  const char* aliquota;
  const char* valor;
  bool ibs;  // reduction of the IBS (else of the CBS)
  int vigente, valorErrado, diferimento, diferido, reducao;
};

constexpr Tributo kTributos[] = {
    {"gIBSUF", "pIBSUF", "vIBSUF", true, 316, 318, 319, 320, 389},
    {"gIBSMun", "pIBSMun", "vIBSMun", true, 321, 323, 324, 325, 391},
    {"gCBS", "pCBS", "vCBS", false, 326, 327, 328, 329, 393},
};

class Regras {
 public:
  // data_ is the first ten characters of dhEmi, compared as text against dates written YYYY-MM-DD.
  // ano_ stays 0 when dhEmi is shorter.
  explicit Regras(xmlNodePtr infCte)
      : infCte_(infCte),
        ide_(Filho(infCte, "ide")),
        imp_(Filho(infCte, "imp")),
        ibscbs_(Filho(imp_, "IBSCBS")) {
    const std::string dhEmi = Trim(TextoDoFilho(ide_, "dhEmi"));
    data_ = dhEmi.substr(0, 10);
    ano_ = data_.size() == 10 ? std::atoi(data_.substr(0, 4).c_str()) : 0;
  }

  // The regime check only acts without IBSCBS; the group and total checks run only with it.
  void Aplicar() {
    GrupoDoRegimeNormal();
    if (ibscbs_) Grupo();
    CompraGovernamental();
    if (ibscbs_) TotalDoDocumento();
  }

 private:
  // 310: from 2025-11-03 in homologation, 2026-01-05 in production.
  void GrupoDoRegimeNormal() {
    if (ibscbs_ || Trim(TextoDoFilho(Filho(infCte_, "emit"), "CRT")) != "3") return;
    const bool producao = Trim(TextoDoFilho(ide_, "tpAmb")) == "1";
    // ISO dates compared as text, so an issue on the cutoff day itself is already refused.
    if (data_ >= (producao ? "2026-01-05" : "2025-11-03")) Rejeitar(310);
  }

  void Grupo() {
    const TabelaReforma& tabela = TabelaDoSimulador();
    const std::string cst = Trim(TextoDoFilho(ibscbs_, "CST"));
    const std::string codigo = Trim(TextoDoFilho(ibscbs_, "cClassTrib"));
    const auto linhaCST = tabela.cst.find(cst);
    if (linhaCST == tabela.cst.end()) Rejeitar(311, "[CST " + cst + "]");
    const auto linha = tabela.cClassTrib.find(codigo);
    if (linha == tabela.cClassTrib.end()) Rejeitar(312, "[cClassTrib " + codigo + "]");
    const LinhaCClassTrib& cls = linha->second;
    // The code must be usable in CT-e, still in force on the issue date (the end date itself
    // passes) and belong to the CST given.
    if (cls.indCTe == "0") Rejeitar(312, "[cClassTrib " + codigo + " sem uso em CT-e]");
    if (!cls.dFimVig.empty() && data_ > cls.dFimVig)
      Rejeitar(312, "[cClassTrib " + codigo + " encerrado em " + cls.dFimVig + "]");
    if (cls.cst != cst) Rejeitar(313, "[cClassTrib " + codigo + " do CST " + cls.cst + "]");
    const LinhaCST& ind = linhaCST->second;
    xmlNodePtr g = Filho(ibscbs_, "gIBSCBS");
    // A CST indicator of '0' forbids gIBSCBS and '1' requires it; any other value allows either.
    if (g && ind.gIBSCBS == '0') Rejeitar(314);
    if (!g && ind.gIBSCBS == '1') Rejeitar(315);
    if (g) {
      const auto vigentes = tabela.aliquotas.find(ano_);
      // Rates in force are compared only when the table has the issue year, the code's rate type
      // is "Padrão" and there is no gCompraGov.
      const bool confereVigente = vigentes != tabela.aliquotas.end() &&
                                  cls.tipoAliquota == "Padrão" && !Filho(ide_, "gCompraGov");
      const Dec vBC = Numero(g, "vBC");
      Dec vIBSCalculado = 0;
      for (const Tributo& t : kTributos) {
        xmlNodePtr grupo = Filho(g, t.grupo);
        std::optional<Dec> vigente;
        if (confereVigente)
          vigente = t.grupo[1] == 'I'
                        ? (t.grupo[4] == 'U' ? vigentes->second.uf : vigentes->second.mun)
                        : vigentes->second.cbs;
        UmTributo(grupo, t, vBC, vigente, ind, t.ibs ? cls.pRedIBS : cls.pRedCBS);
        // Sums the values as informed, so 317 checks only vIBS against vIBSUF + vIBSMun.
        if (t.ibs) vIBSCalculado += Numero(grupo, t.valor);
      }
      if (Numero(g, "vIBS") != vIBSCalculado)
        Rejeitar(317, "[vIBS " + Texto(Numero(g, "vIBS")) + ", vIBSUF + vIBSMun " +
                          Texto(vIBSCalculado) + "]");
      Sem("gTribRegular", cls.gTribRegular, Filho(g, "gTribRegular") != nullptr);
    }
    Sem("gEstornoCred", cls.gEstornoCred, Filho(ibscbs_, "gEstornoCred") != nullptr);
    if (cls.gEstornoCred == "1" && !Filho(ibscbs_, "gEstornoCred"))
      Rejeitar(999, "[gEstornoCred exigido pelo cClassTrib " + codigo + "]");
  }

  // A group the code's indicator does not allow.
  void Sem(const char* grupo, const std::string& indicador, bool presente) {
    if (presente && indicador == "0")
      Rejeitar(999, std::string("[") + grupo + " não permitido para o cClassTrib]");
  }

  // Checks run in this order: the rate in force, then gDif and gRed presence against the CST's
  // indicators, then the reduction and effective rate, then the deferred value, and last the tax
  // value.
  void UmTributo(xmlNodePtr grupo, const Tributo& t, Dec vBC, std::optional<Dec> vigente,
                 const LinhaCST& ind, std::optional<Dec> reducaoDoCodigo) {
    const Dec aliquota = Numero(grupo, t.aliquota);
    if (vigente && aliquota != *vigente)
      Rejeitar(t.vigente, std::string("[") + t.aliquota + " " + Texto(aliquota) + ", vigente " +
                              Texto(*vigente) + "]");
    xmlNodePtr dif = Filho(grupo, "gDif");
    xmlNodePtr red = Filho(grupo, "gRed");
    if ((ind.gDif == '1' && !dif) || (ind.gDif == '0' && dif)) Rejeitar(t.diferimento);
    if ((ind.gRed == '1' && !red) || (ind.gRed == '0' && red)) Rejeitar(t.reducao);
    Dec aplicada = aliquota;
    if (red) {
      const Dec pRedAliq = Numero(red, "pRedAliq");
      if (reducaoDoCodigo && pRedAliq != *reducaoDoCodigo)
        Rejeitar(t.reducao, "[pRedAliq " + Texto(pRedAliq) + ", do cClassTrib " +
                                Texto(*reducaoDoCodigo) + "]");
      // The effective rate is rate x (100 - pRedAliq) / 100, rounded. Example: 10.0000 with a
      // 60.0000 reduction gives (100000 x 400000 + 500000) / 1000000 = 40000, that is 4.0000.
      const __int128 efetiva =
          (static_cast<__int128>(aliquota) * (1000000 - pRedAliq) + 500000) / 1000000;
      // The informed pAliqEfet, not the rate, is what the base is multiplied by.
      aplicada = Numero(red, "pAliqEfet");
      if (aplicada != static_cast<Dec>(efetiva))
        Rejeitar(t.reducao + 1, "[pAliqEfet " + Texto(aplicada) + ", esperada " +
                                    Texto(static_cast<Dec>(efetiva)) + "]");
    }
    const Dec bruto = Produto(vBC, aplicada);
    Dec esperado = bruto;
    if (dif) {
      const Dec vDif = Numero(dif, "vDif");
      // vDif may differ from pDif applied to the gross value by at most 100 ten-thousandths, that
      // is one cent.
      if (std::llabs(vDif - Produto(bruto, Numero(dif, "pDif"))) > 100)
        Rejeitar(t.diferido, "[vDif " + Texto(vDif) + "]");
      esperado -= vDif;
    }
    if (xmlNodePtr dev = Filho(grupo, "gDevTrib")) esperado -= Numero(dev, "vDevTrib");
    const Dec valor = Numero(grupo, t.valor);
    if (std::llabs(valor - esperado) > 100)
      Rejeitar(t.valorErrado, std::string("[") + t.valor + " " + Texto(valor) + ", calculado " +
                                  Texto(esperado) + "]");
  }

  // 398/399, then refDFeAnt by tpOperGov (schema annotation; code unknown).
  void CompraGovernamental() {
    xmlNodePtr gov = Filho(ide_, "gCompraGov");
    xmlNodePtr g = Filho(ibscbs_, "gIBSCBS");
    const bool tributo = Filho(g, "gTribCompraGov") != nullptr;
    // 398 needs gIBSCBS without gTribCompraGov; 399 needs gTribCompraGov without the ide group.
    if (gov && g && !tributo) Rejeitar(398);
    if (!gov && tributo) Rejeitar(399);
    if (!gov) return;
    const std::string tipo = Trim(TextoDoFilho(gov, "tpOperGov"));
    int chaves = 0;
    for (xmlNodePtr n = gov->children; n; n = n->next)
      if (NomeDoElemento(n, "refDFeAnt")) ++chaves;
    // tpOperGov 1 and 4 forbid refDFeAnt, 2 requires exactly one and 3 at least one; other types
    // are not checked.
    if ((tipo == "1" || tipo == "4") && chaves > 0)
      Rejeitar(999, "[refDFeAnt vedado para tpOperGov " + tipo + "]");
    if ((tipo == "2" || tipo == "3") && chaves == 0)
      Rejeitar(999, "[refDFeAnt obrigatório para tpOperGov " + tipo + "]");
    if (tipo == "2" && chaves > 1) Rejeitar(999, "[tpOperGov 2 aceita uma só refDFeAnt]");
  }

  // 360, 365: vTPrest up to 2026 (test year), vTPrest + vIBS + vCBS from 2027.
  void TotalDoDocumento() {
    xmlNodePtr total = Filho(imp_, "vTotDFe");
    if (!total) Rejeitar(360);
    Dec esperado = Numero(Filho(infCte_, "vPrest"), "vTPrest");
    xmlNodePtr g = Filho(ibscbs_, "gIBSCBS");
    if (ano_ >= 2027 && g) esperado += Numero(g, "vIBS") + Numero(Filho(g, "gCBS"), "vCBS");
    // An unreadable vTotDFe becomes -1, so it never equals the expected total.
    const Dec informado = DecimalDoTexto(TextoDe(total)).value_or(-1);
    if (informado != esperado)
      Rejeitar(365, "[vTotDFe " + Texto(informado) + ", esperado " + Texto(esperado) + "]");
  }

  xmlNodePtr infCte_, ide_, imp_, ibscbs_;
  std::string data_;
  int ano_ = 0;
};

}  // namespace

void ConferirReforma(xmlNodePtr infCte) {
  try {
    Regras(infCte).Aplicar();
  } catch (const Rejeicao&) {
    throw;
  } catch (const std::exception& e) {
    // A table that cannot be read must not become an unanswered request.
    Rejeitar(999, std::string("[") + e.what() + "]");
  }
}

}  // namespace zv::sim
