// The writer's tax reform groups: government purchase and advance payments at the end of ide,
// imp/IBSCBS with every sub-group, the payment links after imp and the declarations of content
// in infDoc. Each optional group is left out when the model does not hold it.
#include "document/auxiliar.h"
#include "document/cte_escritor.h"

namespace zv {

namespace {

constexpr std::string_view kDescDif = "Grupo de campos do Diferimento";

// Rates take two decimals, or four when the caller gave them (0.9 is written 0.90, 0.1234 as is).
TTipoCampo TipoAliquota(Moeda aliquota) {
  // The raw value from Bruto() decides the format per value: one ending in 00 is written with two
  // decimals and any other with four, so the same field can come out either way.
  return aliquota.Bruto() % 100 == 0 ? tcDecimal2 : tcDecimal4;
}

}  // namespace

// Writes the optional gCompraGov, then the optional tpPagAnt field, then the gPagAntecipado list.
// The order of these calls is the order of the elements in the output, so a new field must be
// placed among them at the position the layout gives it.
void TCTeW::GerarIdeReforma() {
  TGerador& g = Gerador;
  const TIde& ide = CTe.Ide;
  // gCompraGov and all its fields are written only when the model holds the group; otherwise
  // nothing of it reaches the output.
  if (ide.gCompraGov) {
    const TgCompraGov& gov = *ide.gCompraGov;
    g.GravarGrupo("gCompraGov", "B35a");
    g.GravarCampo(tcInteiro, "B35b", "tpEnteGov", 1, 1, 1, gov.tpEnteGov,
                  "Tipo de ente governamental");
    // The reduction percentage goes through TipoAliquota, so whether it gets 2 or 4 decimals
    // follows from the value itself.
    g.GravarCampo(TipoAliquota(gov.pRedutor), "B35c", "pRedutor", 1, 8, 1, gov.pRedutor,
                  "Percentual de redução de aliquota em compra governamental");
    g.GravarCampo(tcInteiro, "B35d", "tpOperGov", 1, 1, 1, gov.tpOperGov,
                  "Tipo da operação com ente governamental");
    // Each key in refDFeAnt becomes one refDFeAnt element of exactly 44 characters, in list order;
    // an empty list writes none.
    for (const std::string& chave : gov.refDFeAnt)
      g.GravarCampo(tcTexto, "B35e", "refDFeAnt", 44, 44, 1, chave,
                    "Chave de acesso do documento fiscal anterior");
    g.GravarGrupo("/gCompraGov");
  }
  // Passes 0 as occurrence where the required fields pass 1, and sits outside any group, between
  // gCompraGov and gPagAntecipado.
  g.GravarCampo(tcTexto, "B35f", "tpPagAnt", 1, 1, 0, ide.tpPagAnt,
                "Tipo Pagamento ou Pagamento Antecipado");
  // An empty key list opens no gPagAntecipado group at all, so the output never holds an empty
  // one.
  if (!ide.gPagAntecipado.empty()) {
    g.GravarGrupo("gPagAntecipado", "B35g");
    for (const std::string& chave : ide.gPagAntecipado)
      g.GravarCampo(tcTexto, "B35h", "chCTePagAnt", 44, 44, 1, chave,
                    "Chave de acesso do CTe de antecipação de pagamento");
    // Checked after the loop: with 100 keys, all 100 are still written and the generator only
    // records an alert against B35g.
    if (ide.gPagAntecipado.size() > 99)
      g.IncluirAlerta("B35g", "gPagAntecipado",
                      "Número de ocorrências maior que o máximo permitido - Máximo 99",
                      "Grupo de antecipação de pagamento");
    g.GravarGrupo("/gPagAntecipado");
  }
}

// Called by GerarImp when the model holds IBSCBS. Writes the codes and the donation flag
// (occurrence 0) first, then gIBSCBS through GerarGIBSCBS, then gEstornoCred, each of these two
// only when present.
void TCTeW::GerarIBSCBS(const TIBSCBS& ibscbs) {
  TGerador& g = Gerador;
  g.GravarGrupo("IBSCBS", "J81");
  g.GravarCampo(tcTexto, "J82", "CST", 3, 3, 1, ibscbs.CST,
                "Código Situação Tributária do IBS/CBS");
  g.GravarCampo(tcTexto, "J83", "cClassTrib", 6, 6, 1, ibscbs.cClassTrib,
                "Código de Classificação Tributária do IBS e da CBS");
  g.GravarCampo(tcTexto, "J84", "indDoacao", 1, 1, 0, ibscbs.indDoacao, "Indicador de Doação");
  if (ibscbs.gIBSCBS) GerarGIBSCBS(*ibscbs.gIBSCBS);
  if (ibscbs.gEstornoCred) {
    g.GravarGrupo("gEstornoCred", "J85");
    g.GravarCampo(tcDecimal2, "J86", "vIBSEstCred", 1, 16, 1, ibscbs.gEstornoCred->vIBSEstCred,
                  "Valor do IBS a ser estornado");
    g.GravarCampo(tcDecimal2, "J87", "vCBSEstCred", 1, 16, 1, ibscbs.gEstornoCred->vCBSEstCred,
                  "Valor da CBS a ser estornada");
    g.GravarGrupo("/gEstornoCred");
  }
  g.GravarGrupo("/IBSCBS");
}

// Every rate goes through aliquota (TipoAliquota, 1 to 8 characters, id J88) and every amount
// through valor (two decimals, 1 to 16 characters, id J89). gIBSUF, gIBSMun and gCBS are always
// written; gALCZFMCBS, gTribRegular and gTribCompraGov only when present.
void TCTeW::GerarGIBSCBS(const TgIBSCBS& t) {
  TGerador& g = Gerador;
  auto aliquota = [&](std::string_view tag, Moeda v, std::string_view descricao) {
    g.GravarCampo(TipoAliquota(v), "J88", tag, 1, 8, 1, v, descricao);
  };
  auto valor = [&](std::string_view tag, Moeda v, std::string_view descricao) {
    g.GravarCampo(tcDecimal2, "J89", tag, 1, 16, 1, v, descricao);
  };
  g.GravarGrupo("gIBSCBS", "J88");
  valor("vBC", t.vBC, "Valor do BC");
  g.GravarGrupo("gIBSUF", "J88");
  aliquota("pIBSUF", t.gIBSUF.pIBSUF, "Aliquota do IBS de competência das UF (em percentual)");
  // Called between the rate and the amount, so gDif, gDevTrib and gRed land inside gIBSUF after
  // pIBSUF and before vIBSUF; the same holds for gIBSMun and gCBS below.
  GerarTributoIBSCBS(t.gIBSUF);
  valor("vIBSUF", t.gIBSUF.vIBSUF, "Valor do IBS de competência das UF");
  g.GravarGrupo("/gIBSUF");
  g.GravarGrupo("gIBSMun", "J88");
  aliquota("pIBSMun", t.gIBSMun.pIBSMun, "Aliquota do IBS Municipal (em percentual)");
  GerarTributoIBSCBS(t.gIBSMun);
  valor("vIBSMun", t.gIBSMun.vIBSMun, "Valor do IBS Municipal");
  g.GravarGrupo("/gIBSMun");
  valor("vIBS", t.vIBS, "Valor do IBS");
  g.GravarGrupo("gCBS", "J88");
  aliquota("pCBS", t.gCBS.pCBS, "Aliquota da CBS (em percentual)");
  GerarTributoIBSCBS(t.gCBS);
  // gALCZFMCBS exists only under gCBS. It sits after the CBS sub-groups and before vCBS.
  if (t.gCBS.gALCZFMCBS) {
    g.GravarGrupo("gALCZFMCBS", "J88");
    aliquota("pAliqEfetRegCBS", t.gCBS.gALCZFMCBS->pAliqEfetRegCBS,
             "Percentual efetivo sem a redução");
    valor("vTribRegCBS", t.gCBS.gALCZFMCBS->vTribRegCBS, "Valor efetivo sem a redução");
    g.GravarGrupo("/gALCZFMCBS");
  }
  valor("vCBS", t.gCBS.vCBS, "Valor da CBS");
  g.GravarGrupo("/gCBS");
  if (t.gTribRegular) {
    const TgTribRegular& r = *t.gTribRegular;
    g.GravarGrupo("gTribRegular", "J88");
    // Reuses the ids J82 and J83 of the outer CST and cClassTrib fields.
    g.GravarCampo(tcTexto, "J82", "CSTReg", 3, 3, 1, r.CSTReg,
                  "Código da Situação Tributária do IBS e CBS");
    g.GravarCampo(tcTexto, "J83", "cClassTribReg", 6, 6, 1, r.cClassTribReg,
                  "Código de Classificação Tributária do IBS e da CBS");
    aliquota("pAliqEfetRegIBSUF", r.pAliqEfetRegIBSUF, "Alíquota do IBS da UF");
    valor("vTribRegIBSUF", r.vTribRegIBSUF, "Valor do IBS da UF");
    aliquota("pAliqEfetRegIBSMun", r.pAliqEfetRegIBSMun, "Alíquota do IBS do Município");
    valor("vTribRegIBSMun", r.vTribRegIBSMun, "Valor do IBS do Município");
    aliquota("pAliqEfetRegCBS", r.pAliqEfetRegCBS, "Alíquota da CBS");
    valor("vTribRegCBS", r.vTribRegCBS, "Valor da CBS");
    g.GravarGrupo("/gTribRegular");
  }
  if (t.gTribCompraGov) {
    const TgTribCompraGov& c = *t.gTribCompraGov;
    g.GravarGrupo("gTribCompraGov", "J88");
    aliquota("pAliqIBSUF", c.pAliqIBSUF, "Alíquota do IBS da UF");
    valor("vTribIBSUF", c.vTribIBSUF, "Valor que seria devido a UF");
    aliquota("pAliqIBSMun", c.pAliqIBSMun, "Alíquota do IBS do Município");
    valor("vTribIBSMun", c.vTribIBSMun, "Valor que seria devido ao município");
    aliquota("pAliqCBS", c.pAliqCBS, "Alíquota da CBS");
    valor("vTribCBS", c.vTribCBS, "Valor que seria devido a CBS");
    g.GravarGrupo("/gTribCompraGov");
  }
  g.GravarGrupo("/gIBSCBS");
}

// gDif, gDevTrib and gRed of the state IBS, the municipal IBS or the CBS.
void TCTeW::GerarTributoIBSCBS(const TTributoIBSCBS& t) {
  TGerador& g = Gerador;
  if (t.gDif) {
    g.GravarGrupo("gDif", "J88");
    g.GravarCampo(TipoAliquota(t.gDif->pDif), "J88", "pDif", 1, 8, 1, t.gDif->pDif, kDescDif);
    g.GravarCampo(tcDecimal2, "J89", "vDif", 1, 16, 1, t.gDif->vDif, "Valor do diferimento");
    g.GravarGrupo("/gDif");
  }
  if (t.gDevTrib) {
    g.GravarGrupo("gDevTrib", "J88");
    // pDevTrib passes occurrence 0, while vDevTrib and the rates of gDif and gRed pass 1.
    g.GravarCampo(TipoAliquota(t.gDevTrib->pDevTrib), "J88", "pDevTrib", 1, 8, 0,
                  t.gDevTrib->pDevTrib, "Percentual de devolução do tributo");
    g.GravarCampo(tcDecimal2, "J89", "vDevTrib", 1, 16, 1, t.gDevTrib->vDevTrib,
                  "Valor do tributo devolvido");
    g.GravarGrupo("/gDevTrib");
  }
  if (t.gRed) {
    g.GravarGrupo("gRed", "J88");
    g.GravarCampo(TipoAliquota(t.gRed->pRedAliq), "J88", "pRedAliq", 1, 8, 1, t.gRed->pRedAliq,
                  "Percentual de redução de aliquota do cClassTrib");
    g.GravarCampo(TipoAliquota(t.gRed->pAliqEfet), "J88", "pAliqEfet", 1, 8, 1, t.gRed->pAliqEfet,
                  "Aliquota Efetiva que será aplicada a Base de Calculo");
    g.GravarGrupo("/gRed");
  }
}

// Returns before writing anything when the model has no pgtoVinc or its pgto list is empty, so the
// output never holds an empty pgtoVinc group.
void TCTeW::GerarPgtoVinc() {
  if (!CTe.pgtoVinc || CTe.pgtoVinc->pgto.Vazia()) return;
  TGerador& g = Gerador;
  g.GravarGrupo("pgtoVinc", "J95");
  for (const TpgtoCI& p : CTe.pgtoVinc->pgto) {
    // nPag and idTransacao go out as attributes inside the opening tag, each passed through
    // EscaparXml before being placed between the quotes; this group is opened without an id.
    g.GravarGrupo("pgto nPag=\"" + EscaparXml(p.nPag) + "\" idTransacao=\"" +
                  EscaparXml(p.idTransacao) + "\"");
    g.GravarCampo(tcTexto, "J96", "tpMeioPgto", 2, 2, 1, p.tpMeioPgto,
                  "Meio de pagamento utilizado");
    g.GravarCampo(tcTexto, "J97", "CNPJReceb", 14, 14, 1, p.CNPJReceb,
                  "CNPJ do recebedor do pagamento");
    g.GravarCampo(tcTexto, "J98", "CNPJBasePSP", 8, 8, 1, p.CNPJBasePSP,
                  "CNPJ base da instituição financeira");
    g.GravarGrupo("/pgto");
  }
  // As with gPagAntecipado, the count is checked only after every pgto has been written; above 99
  // the generator just records an alert.
  if (CTe.pgtoVinc->pgto.Count() > 99)
    g.IncluirAlerta("J95", "pgto", "Número de ocorrências maior que o máximo permitido - Máximo 99",
                    "Dados de cada pagamento previsto");
  g.GravarGrupo("/pgtoVinc");
}

// Writes one infDCe group per item, in list order, and an empty list writes nothing. The count is
// handed to ConferirMaximo after the loop.
void TCTeW::GerarInfDCe(const TInfDoc& doc) {
  for (const TinfDCeCollectionItem& dce : doc.infDCe) {
    Gerador.GravarGrupo("infDCe", "E54");
    Gerador.GravarCampo(tcTexto, "E55", "chave", 44, 44, 1, dce.chave, "Chave de acesso da DCe");
    Gerador.GravarGrupo("/infDCe");
  }
  ConferirMaximo(doc.infDCe.Count(), "E54", "infDCe", "Informações das DCe");
}

}  // namespace zv
