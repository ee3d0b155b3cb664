// The reader's tax reform groups: government purchase and advance payments of ide, the issuer's
// free-zone registration, imp/IBSCBS with every sub-group and vTotDFe, the payment links and the
// declarations of content of infDoc. Each group is created only when the text holds it.
#include <vector>

#include "document/cte_leitor.h"

namespace zv {

namespace {

// Every element `tag` of the group cut out last, in order.
std::vector<std::string> Todos(const TLeitor& leitor, std::string_view tag) {
  // Collects the text between each exact <tag> and the next </tag> in Leitor.Grupo; a tag with
  // attributes or a prefix is not matched. For example, a group <r>a</r><r>b</r> with tag r gives
  // {a, b}, untrimmed.
  const std::string inicio = "<" + std::string(tag) + ">";
  const std::string fim = "</" + std::string(tag) + ">";
  std::vector<std::string> valores;
  for (std::size_t p = leitor.Grupo.find(inicio); p != std::string::npos;
       p = leitor.Grupo.find(inicio, p + 1)) {
    const std::size_t de = p + inicio.size();
    const std::size_t q = leitor.Grupo.find(fim, de);
    // An opening tag with no closing tag ends the search, and any later occurrences are dropped.
    if (q == std::string::npos) break;
    valores.push_back(leitor.Grupo.substr(de, q - de));
  }
  return valores;
}

}  // namespace

void TCTeR::LerReforma() {
  TIde& ide = CTe.Ide;
  if (Grupo(1, "ide")) {
    ide.tpPagAnt = Texto("tpPagAnt");
    if (Grupo(2, "gCompraGov")) {
      TgCompraGov& gov = Criar(ide.gCompraGov);
      gov.tpEnteGov = Inteiro("tpEnteGov");
      gov.pRedutor = Valor(tcDecimal4, "pRedutor");
      gov.tpOperGov = Inteiro("tpOperGov");
      // refDFeAnt may repeat, so every occurrence inside gCompraGov is kept in order.
      gov.refDFeAnt = Todos(Leitor, "refDFeAnt");
    }
    // ide is cut out again so that gPagAntecipado is sought in it and not in gCompraGov, which
    // Grupo made the group cut out last.
    if (Grupo(1, "ide") && Grupo(2, "gPagAntecipado"))
      ide.gPagAntecipado = Todos(Leitor, "chCTePagAnt");
  }
  if (Grupo(1, "emit")) CTe.Emit.ISUFEmit = Texto("ISUFEmit");
  if (Grupo(1, "imp")) {
    CTe.Imp.vTotDFe = Valor(tcDecimal2, "vTotDFe");
    if (Grupo(2, "IBSCBS")) LerIBSCBS(Criar(CTe.Imp.IBSCBS));
  }
  if (Grupo(1, "pgtoVinc")) {
    TpgtoVinc& vinc = Criar(CTe.pgtoVinc);
    for (int n = 1; Grupo(2, "pgto", n); ++n) {
      TpgtoCI& p = vinc.pgto.Add();
      // nPag and idTransacao are attributes of pgto, read with the attribute name and equals sign
      // as the search text.
      p.nPag = Leitor.LerAtributo("nPag=");
      p.idTransacao = Leitor.LerAtributo("idTransacao=");
      p.tpMeioPgto = Texto("tpMeioPgto");
      p.CNPJReceb = Texto("CNPJReceb");
      p.CNPJBasePSP = Texto("CNPJBasePSP");
    }
  }
  // The infDCe keys go into the infDoc of an infCTeNorm already created by LerInfCTeNorm, so that
  // call must come first; otherwise the keys are skipped.
  if (CTe.infCTeNorm && Grupo(1, "infDoc")) {
    for (int n = 1; Grupo(2, "infDCe", n); ++n)
      CTe.infCTeNorm->infDoc.infDCe.Add().chave = Texto("chave");
  }
}

// Inside imp/IBSCBS (level 2).
void TCTeR::LerIBSCBS(TIBSCBS& ibscbs) {
  ibscbs.CST = Texto("CST");
  ibscbs.cClassTrib = Texto("cClassTrib");
  ibscbs.indDoacao = Texto("indDoacao");
  if (Grupo(3, "gIBSCBS")) LerGIBSCBS(Criar(ibscbs.gIBSCBS));
  // IBSCBS is cut out again so that gEstornoCred is sought in it, not in a deeper group left by
  // LerGIBSCBS.
  if (Grupo(2, "IBSCBS") && Grupo(3, "gEstornoCred")) {
    TgEstornoCred& e = Criar(ibscbs.gEstornoCred);
    e.vIBSEstCred = Valor(tcDecimal2, "vIBSEstCred");
    e.vCBSEstCred = Valor(tcDecimal2, "vCBSEstCred");
  }
}

// Inside gIBSCBS (level 3); its sub-groups are level 4, theirs level 5.
void TCTeR::LerGIBSCBS(TgIBSCBS& g) {
  // vBC and vIBS are read before any level-4 group is cut, since Valor reads the group cut out
  // last.
  g.vBC = Valor(tcDecimal2, "vBC");
  g.vIBS = Valor(tcDecimal2, "vIBS");
  if (Grupo(4, "gIBSUF")) {
    g.gIBSUF.pIBSUF = Valor(tcDecimal4, "pIBSUF");
    g.gIBSUF.vIBSUF = Valor(tcDecimal2, "vIBSUF");
    // Rate and value come first, because LerTributoIBSCBS cuts level-5 groups and would leave one
    // of them as the group Valor reads.
    LerTributoIBSCBS(g.gIBSUF);
  }
  if (Grupo(4, "gIBSMun")) {
    g.gIBSMun.pIBSMun = Valor(tcDecimal4, "pIBSMun");
    g.gIBSMun.vIBSMun = Valor(tcDecimal2, "vIBSMun");
    LerTributoIBSCBS(g.gIBSMun);
  }
  if (Grupo(4, "gCBS")) {
    g.gCBS.pCBS = Valor(tcDecimal4, "pCBS");
    g.gCBS.vCBS = Valor(tcDecimal2, "vCBS");
    LerTributoIBSCBS(g.gCBS);
    if (Grupo(5, "gALCZFMCBS")) {
      TgALCZFMCBS& zona = Criar(g.gCBS.gALCZFMCBS);
      zona.pAliqEfetRegCBS = Valor(tcDecimal4, "pAliqEfetRegCBS");
      zona.vTribRegCBS = Valor(tcDecimal2, "vTribRegCBS");
    }
  }
  // gIBSUF, gIBSMun and gCBS are filled in place, but this group and gTribCompraGov are created
  // with Criar only when found.
  if (Grupo(4, "gTribRegular")) {
    TgTribRegular& r = Criar(g.gTribRegular);
    r.CSTReg = Texto("CSTReg");
    r.cClassTribReg = Texto("cClassTribReg");
    r.pAliqEfetRegIBSUF = Valor(tcDecimal4, "pAliqEfetRegIBSUF");
    r.vTribRegIBSUF = Valor(tcDecimal2, "vTribRegIBSUF");
    r.pAliqEfetRegIBSMun = Valor(tcDecimal4, "pAliqEfetRegIBSMun");
    r.vTribRegIBSMun = Valor(tcDecimal2, "vTribRegIBSMun");
    r.pAliqEfetRegCBS = Valor(tcDecimal4, "pAliqEfetRegCBS");
    r.vTribRegCBS = Valor(tcDecimal2, "vTribRegCBS");
  }
  if (Grupo(4, "gTribCompraGov")) {
    TgTribCompraGov& c = Criar(g.gTribCompraGov);
    c.pAliqIBSUF = Valor(tcDecimal4, "pAliqIBSUF");
    c.vTribIBSUF = Valor(tcDecimal2, "vTribIBSUF");
    c.pAliqIBSMun = Valor(tcDecimal4, "pAliqIBSMun");
    c.vTribIBSMun = Valor(tcDecimal2, "vTribIBSMun");
    c.pAliqCBS = Valor(tcDecimal4, "pAliqCBS");
    c.vTribCBS = Valor(tcDecimal2, "vTribCBS");
  }
}

// gDif, gDevTrib and gRed of the group cut out at level 4; the level stays as it was.
void TCTeR::LerTributoIBSCBS(TTributoIBSCBS& t) {
  if (Grupo(5, "gDif")) {
    TDif& d = Criar(t.gDif);
    d.pDif = Valor(tcDecimal4, "pDif");
    d.vDif = Valor(tcDecimal2, "vDif");
  }
  if (Grupo(5, "gDevTrib")) {
    TDevTrib& d = Criar(t.gDevTrib);
    d.pDevTrib = Valor(tcDecimal4, "pDevTrib");
    d.vDevTrib = Valor(tcDecimal2, "vDevTrib");
  }
  if (Grupo(5, "gRed")) {
    TRed& r = Criar(t.gRed);
    r.pRedAliq = Valor(tcDecimal4, "pRedAliq");
    r.pAliqEfet = Valor(tcDecimal4, "pAliqEfet");
  }
}

}  // namespace zv
