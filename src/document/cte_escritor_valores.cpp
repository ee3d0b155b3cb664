// The writer's service values and taxes: vPrest with its components, imp with the ICMS situation
// group and the ICMS shared with the destination state.
#include "document/cte_escritor.h"
#include "platform/texto.h"

namespace zv {

namespace {

constexpr std::string_view kDescCST = "Código da situação tributária ";
constexpr std::string_view kDescBC = "Valor da BC do ICMS";
constexpr std::string_view kDescAliquota = "Alíquota do imposto";
constexpr std::string_view kDescICMS = "Valor do ICMS";
constexpr std::string_view kDescReducao = "Percentual da Redução de BC";
constexpr std::string_view kDescCredito = "Valor do Crédito outorgado/presumido";

}  // namespace

// Writes the two totals, then one Comp group per component in list order.
void TCTeW::GerarVPrest() {
  TGerador& g = Gerador;
  const TvPrest& v = CTe.vPrest;
  g.GravarGrupo("vPrest", "I01");
  g.GravarCampo(tcDecimal2, "I02", "vTPrest", 1, 15, 1, v.vTPrest,
                "Valor total da prestação do serviço");
  g.GravarCampo(tcDecimal2, "I03", "vRec", 1, 15, 1, v.vRec, "Valor a Receber");
  for (const TCompCollectionItem& comp : v.Comp) {
    // A component is skipped only when its name is blank after Trim and its value is zero: {"  ",
    // 0.00} is left out, while {"", 10.00} or {"Frete", 0.00} is still written.
    if (Trim(comp.xNome).empty() && comp.vComp.Zero()) continue;
    g.GravarGrupo("Comp", "I03");
    g.GravarCampo(tcTexto, "I04", "xNome", 1, 15, 1, comp.xNome, "Nome do Componente");
    g.GravarCampo(tcDecimal2, "I05", "vComp", 1, 15, 1, comp.vComp, "Valor do Componente");
    g.GravarGrupo("/Comp");
  }
  g.GravarGrupo("/vPrest");
}

// The element order follows the calls: ICMS, vTotTrib, infAdFisco, then ICMSUFFim and IBSCBS only
// when present, and vTotDFe last. vTotTrib, infAdFisco and vTotDFe pass occurrence 0.
void TCTeW::GerarImp() {
  TGerador& g = Gerador;
  const TImp& imp = CTe.Imp;
  g.GravarGrupo("imp", "J01");
  GerarICMS();
  g.GravarCampo(tcDecimal2, "250", "vTotTrib", 1, 15, 0, imp.vTotTrib, "Valor Total dos Tributos");
  g.GravarCampo(tcTexto, "J80", "infAdFisco", 1, 255, 0, imp.InfAdFisco,
                "Informações adicionais de interesse do Fisco");
  if (imp.ICMSUFFim) GerarICMSUFFim(*imp.ICMSUFFim);
  if (imp.IBSCBS) GerarIBSCBS(*imp.IBSCBS);
  g.GravarCampo(tcDecimal2, "J90", "vTotDFe", 1, 16, 0, imp.vTotDFe,
                "Valor total do documento fiscal (vTPrest + total do IBS + total da CBS)");
  g.GravarGrupo("/imp");
}

void TCTeW::GerarICMS() {
  TGerador& g = Gerador;
  const TICMS& icms = CTe.Imp.ICMS;
  // cst turns the enum back into its two-character code; valor writes amounts with two decimals up
  // to 15 characters, and taxa writes rates with two decimals up to 5.
  auto cst = [&](TpcnCSTIcms codigo) {
    g.GravarCampo(tcTexto, "J30", "CST", 2, 2, 1, EnumParaCodigo(codigo), kDescCST);
  };
  auto valor = [&](std::string_view id, std::string_view tag, Moeda v, int ocorrencia,
                   std::string_view descricao) {
    g.GravarCampo(tcDecimal2, id, tag, 1, 15, ocorrencia, v, descricao);
  };
  auto taxa = [&](std::string_view id, std::string_view tag, Moeda v, int ocorrencia,
                  std::string_view descricao) {
    g.GravarCampo(tcDecimal2, id, tag, 1, 5, ocorrencia, v, descricao);
  };

  // vICMSDeson and cBenef go out together, and only when cBenef is non-blank after Trim; a
  // desonerated value with no benefit code is not written. The ICMS00 and ICMSSN cases never call
  // this.
  auto desoneracao = [&] {
    if (Trim(icms.cBenef).empty()) return;
    valor("J45", "vICMSDeson", icms.vICMSDeson, 1, "Valor do ICMS desonerado");
    g.GravarCampo(tcTexto, "J46", "cBenef", 8, 10, 1, icms.cBenef,
                  "Código de Benefício Fiscal na UF");
  };

  g.GravarGrupo("ICMS", "J10");
  // Exactly one situation group is opened, chosen by SituTrib. Except in ICMSSN, the CST inside it
  // comes from that group's own CST field, not from SituTrib.
  switch (icms.SituTrib) {
    case cst00:
      g.GravarGrupo("ICMS00", "J11");
      cst(icms.CST00.CST);
      valor("J32", "vBC", icms.CST00.vBC, 1, kDescBC);
      taxa("J33", "pICMS", icms.CST00.pICMS, 1, kDescAliquota);
      valor("J34", "vICMS", icms.CST00.vICMS, 1, kDescICMS);
      g.GravarGrupo("/ICMS00");
      break;
    case cst20:
      g.GravarGrupo("ICMS20", "J12");
      cst(icms.CST20.CST);
      taxa("J31", "pRedBC", icms.CST20.pRedBC, 1, kDescReducao);
      valor("J32", "vBC", icms.CST20.vBC, 1, kDescBC);
      taxa("J33", "pICMS", icms.CST20.pICMS, 1, kDescAliquota);
      valor("J34", "vICMS", icms.CST20.vICMS, 1, kDescICMS);
      desoneracao();
      g.GravarGrupo("/ICMS20");
      break;
    case cst40:
    case cst41:
    case cst51:
      // Situations 40, 41 and 51 all share ICMS45, so only the CST written from CST45.CST tells
      // them apart; the reader sets SituTrib back from it.
      g.GravarGrupo("ICMS45", "J13");
      cst(icms.CST45.CST);
      desoneracao();
      g.GravarGrupo("/ICMS45");
      break;
    case cst60:
      g.GravarGrupo("ICMS60", "J14");
      cst(icms.CST60.CST);
      // The output order follows these calls, so vICMSSTRet is written before pICMSSTRet; only
      // vCred passes occurrence 0.
      valor("J41", "vBCSTRet", icms.CST60.vBCSTRet, 1, kDescBC);
      valor("J43", "vICMSSTRet", icms.CST60.vICMSSTRet, 1, kDescICMS);
      taxa("J42", "pICMSSTRet", icms.CST60.pICMSSTRet, 1, kDescAliquota);
      valor("J44", "vCred", icms.CST60.vCred, 0, kDescCredito);
      desoneracao();
      g.GravarGrupo("/ICMS60");
      break;
    case cst90:
      g.GravarGrupo("ICMS90", "J16");
      cst(icms.CST90.CST);
      // pRedBC and vCred are the two ICMS90 fields that pass occurrence 0.
      taxa("J31", "pRedBC", icms.CST90.pRedBC, 0, kDescReducao);
      valor("J32", "vBC", icms.CST90.vBC, 1, kDescBC);
      taxa("J33", "pICMS", icms.CST90.pICMS, 1, kDescAliquota);
      valor("J34", "vICMS", icms.CST90.vICMS, 1, kDescICMS);
      valor("J35", "vCred", icms.CST90.vCred, 0, kDescCredito);
      desoneracao();
      g.GravarGrupo("/ICMS90");
      break;
    case cst90OutraUF:
      g.GravarGrupo("ICMSOutraUF", "J16");
      cst(icms.ICMSOutraUF.CST);
      taxa("J31", "pRedBCOutraUF", icms.ICMSOutraUF.pRedBCOutraUF, 0, kDescReducao);
      valor("J32", "vBCOutraUF", icms.ICMSOutraUF.vBCOutraUF, 1, kDescBC);
      taxa("J33", "pICMSOutraUF", icms.ICMSOutraUF.pICMSOutraUF, 1, kDescAliquota);
      valor("J34", "vICMSOutraUF", icms.ICMSOutraUF.vICMSOutraUF, 1, kDescICMS);
      desoneracao();
      g.GravarGrupo("/ICMSOutraUF");
      break;
    case cstIndSN:
      g.GravarGrupo("ICMSSN", "J16");
      // The CST is the literal "90" whatever the model holds; only indSN comes from the model.
      g.GravarCampo(tcTexto, "228", "CST", 2, 2, 1, "90", kDescCST);
      g.GravarCampo(tcInteiro, "229", "indSN", 1, 1, 1, icms.ICMSSN.indSN,
                    "Indica se o contribuinte é Simples Nacional 1=Sim");
      g.GravarGrupo("/ICMSSN");
      break;
    case cst10:
    case cst30:
    case cst50:
    case cst70:
    case cst80:
    case cst81:
      // No group of the layout carries these situations: ICMS stays empty.
      break;
  }
  // Closed in every case, so the situations with no group still produce an opened and closed ICMS.
  g.GravarGrupo("/ICMS");
}

void TCTeW::GerarICMSUFFim(const TICMSUFFim& fim) {
  TGerador& g = Gerador;
  // The group is opened without an id; its seven amounts all use two decimals, up to 15
  // characters, and pass occurrence 1.
  g.GravarGrupo("ICMSUFFim");
  g.GravarCampo(tcDecimal2, "233", "vBCUFFim", 1, 15, 1, fim.vBCUFFim, "ICMSUFFim");
  g.GravarCampo(tcDecimal2, "234", "pFCPUFFim", 1, 15, 1, fim.pFCPUFFim, "pFCPUFFim");
  g.GravarCampo(tcDecimal2, "235", "pICMSUFFim", 1, 15, 1, fim.pICMSUFFim, "pICMSUFFim");
  g.GravarCampo(tcDecimal2, "236", "pICMSInter", 1, 15, 1, fim.pICMSInter, "pICMSInter");
  g.GravarCampo(tcDecimal2, "238", "vFCPUFFim", 1, 15, 1, fim.vFCPUFFim, "vFCPUFFim");
  g.GravarCampo(tcDecimal2, "239", "vICMSUFFim", 1, 15, 1, fim.vICMSUFFim, "vICMSUFFim");
  g.GravarCampo(tcDecimal2, "240", "vICMSUFIni", 1, 15, 1, fim.vICMSUFIni, "vICMSUFIni");
  g.GravarGrupo("/ICMSUFFim");
}

}  // namespace zv
