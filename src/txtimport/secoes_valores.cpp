// Values, taxes, cargo, insurance, substitution, complements and authorised downloaders.
#include <memory>
#include <string>

#include "document/cte.h"
#include "txtimport/importar_txt.h"
#include "txtimport/secoes_txt.h"

namespace zv {

namespace {

// Field 1 is the total value of the service and field 2 the value received. Each second argument
// names the field in the message for invalid content.
void LerVPrest(TDocumentoTXT& d, const TCamposTXT& c) {
  d.CTe.vPrest.vTPrest = c.Valor(1, "vPrest.vTPrest conteudo invalido");
  d.CTe.vPrest.vRec = c.Valor(2, "vPrest.vRec conteudo invalido");
}

// Each VPREST.COMP line appends one more component, so components keep the order of their lines.
void LerComp(TDocumentoTXT& d, const TCamposTXT& c) {
  TCompCollectionItem& comp = d.CTe.vPrest.Comp.Add();
  comp.xNome = c.Existente(1, "vPrest.Comp.xNome conteudo invalido");
  comp.vComp = c.Valor(2, "vPrest.Comp.vComp conteudo invalido");
}

// The CT-e carries one tax situation: each ICMS line selects its own, so the last one decides;
// the group keeps its code.
template <class TGrupo>
TGrupo& Situacao(TDocumentoTXT& d, TpcnCSTIcms situacao, TGrupo TICMS::*grupo) {
  // Groups filled by earlier ICMS lines are not cleared here; SituTrib alone says which group is
  // current.
  TICMS& icms = d.CTe.Imp.ICMS;
  icms.SituTrib = situacao;
  (icms.*grupo).CST = situacao;
  return icms.*grupo;
}

void LerICMS00(TDocumentoTXT& d, const TCamposTXT& c) {
  TCST00& g = Situacao(d, cst00, &TICMS::CST00);
  g.vBC = c.Valor(1, "imp.ICMS.CST00.vBC");
  g.pICMS = c.Valor(2, "imp.ICMS.CST00.pICMS");
  g.vICMS = c.Valor(3, "imp.ICMS.CST00.vICMS");
}

void LerICMS20(TDocumentoTXT& d, const TCamposTXT& c) {
  TCST20& g = Situacao(d, cst20, &TICMS::CST20);
  g.pRedBC = c.Valor(1, "imp.ICMS.CST20.pRedBC");
  g.vBC = c.Valor(2, "imp.ICMS.CST20.vBC");
  g.pICMS = c.Valor(3, "imp.ICMS.CST20.pICMS");
  g.vICMS = c.Valor(4, "imp.ICMS.CST20.vICMS");
}

// One group stands for three situations, and field 1 maps 40, 41 or 51 to the matching one, with
// cst40 passed in beforehand. A line whose field 1 is 41 leaves SituTrib and CST45.CST both at
// cst41. No other field of the line is read.
void LerICMS45(TDocumentoTXT& d, const TCamposTXT& c) {
  TpcnCSTIcms cst = cst40;
  c.Codigo(1, cst, {{40, cst40}, {41, cst41}, {51, cst51}}, "imp.ICMS.CST45.CST conteudo invalido");
  Situacao(d, cst, &TICMS::CST45);
}

void LerICMS60(TDocumentoTXT& d, const TCamposTXT& c) {
  TCST60& g = Situacao(d, cst60, &TICMS::CST60);
  c.ValorSeNaoBranco(1, g.vBCSTRet, "imp.ICMS.CST60.vBCSTRet");
  g.vICMSSTRet = c.Valor(2, "imp.ICMS.CST60.vICMSSTRet");
  g.pICMSSTRet = c.Valor(3, "imp.ICMS.CST60.pICMSSTRet");
  c.ValorOpcional(4, g.vCred);
}

void LerICMS90(TDocumentoTXT& d, const TCamposTXT& c) {
  TCST90& g = Situacao(d, cst90, &TICMS::CST90);
  c.ValorSeNaoBranco(1, g.pRedBC, "imp.ICMS.CST90.pRedBC");
  g.vBC = c.Valor(2, "imp.ICMS.CST90.vBC");
  g.pICMS = c.Valor(3, "imp.ICMS.CST90.pICMS");
  g.vICMS = c.Valor(4, "imp.ICMS.CST90.vICMS");
  c.ValorOpcional(5, g.vCred);
}

void LerICMSOutraUF(TDocumentoTXT& d, const TCamposTXT& c) {
  TICMSOutraUF& g = Situacao(d, cst90OutraUF, &TICMS::ICMSOutraUF);
  // Reset first, so the result never depends on what an earlier IMP.ICMSOUTRAUF line left in the
  // same group.
  g.pRedBCOutraUF = Moeda();
  c.ValorOpcional(1, g.pRedBCOutraUF);
  g.vBCOutraUF = c.Valor(2, "imp.ICMS.ICMSOUTRAUF.vBCOutraUF");
  g.pICMSOutraUF = c.Valor(3, "imp.ICMS.ICMSOUTRAUF.pICMSOutraUF");
  g.vICMSOutraUF = c.Valor(4, "imp.ICMS.ICMSOUTRAUF.vICMSOutraUF");
}

// The line's fields are ignored. It only switches the situation to cstIndSN and sets indSN to 1,
// writing no CST into any group.
void LerICMSSN(TDocumentoTXT& d, const TCamposTXT&) {
  TICMS& icms = d.CTe.Imp.ICMS;
  icms.SituTrib = cstIndSN;
  icms.ICMSSN.indSN = 1;
}

// COMPL's field 2 writes this same member, so the order of the IMP and COMPL lines matters.
void LerImp(TDocumentoTXT& d, const TCamposTXT& c) {
  d.CTe.Imp.InfAdFisco = c.Existente(1, "imp.infAdFisco conteudo invalido");
}

void LerICMSUFFim(TDocumentoTXT& d, const TCamposTXT& c) {
  // A new group replaces any earlier one, so a second IMP.ICMSUFFIM line discards the first line's
  // values.
  d.CTe.Imp.ICMSUFFim = std::make_unique<TICMSUFFim>();
  TICMSUFFim& g = *d.CTe.Imp.ICMSUFFim;
  const std::string prefixo = "imp.ICMSUFFim.";
  g.vBCUFFim = c.Valor(1, prefixo + "vBCUFFim");
  g.pFCPUFFim = c.Valor(2, prefixo + "pFCPUFFim");
  g.pICMSUFFim = c.Valor(3, prefixo + "pICMSUFFim");
  g.pICMSInter = c.Valor(4, prefixo + "pICMSInter");
  g.pICMSInterPart = c.Valor(5, prefixo + "pICMSInterPart");
  g.vFCPUFFim = c.Valor(6, prefixo + "vFCPUFFim");
  g.vICMSUFFim = c.Valor(7, prefixo + "vICMSUFFim");
  g.vICMSUFIni = c.Valor(8, prefixo + "vICMSUFIni");
}

void LerInfCarga(TDocumentoTXT& d, const TCamposTXT& c) {
  // INFCARGA, INFQ and SEG lines all reach infCTeNorm through Criar, whichever of them comes
  // first.
  TInfCarga& g = Criar(d.CTe.infCTeNorm).infCarga;
  g.vMerc = c.Valor(1, "infctenorm.infCarga.vMerc conteudo invalido");
  g.proPred = c.Preenchido(2, "infctenorm.infCarga.proPred conteudo invalido");
  g.xOutCat = c.Existente(3, "infctenorm.infCarga.xOutCat conteudo invalido");
}

void LerInfQ(TDocumentoTXT& d, const TCamposTXT& c) {
  TInfQCollectionItem& q = Criar(d.CTe.infCTeNorm).infCarga.InfQ.Add();
  // Each INFQ line appends one quantity. A line with field 1 equal to 2 stores uTON.
  c.Codigo(1, q.cUnid, {{0, uM3}, {1, uKG}, {2, uTON}, {3, uUNIDADE}, {4, uLITROS}},
           "InfCarga.InfQ.cUnid conteudo invalido");
  q.tpMed = c.Preenchido(2, "InfCarga.InfQ.tpMed conteudo invalido");
  q.qCarga = c.Valor(3, "InfCarga.InfQ.qCarga conteudo invalido");
}

void LerSeg(TDocumentoTXT& d, const TCamposTXT& c) {
  TInfSegCollectionItem& s = Criar(d.CTe.infCTeNorm).infSeg.Add();
  // Each SEG line appends one insurance entry, with field 1 coded 0 to 5.
  c.Codigo(1, s.respSeg,
           {{0, rsRemetente},
            {1, rsExpedidor},
            {2, rsRecebedor},
            {3, rsDestinatario},
            {4, rsEmitenteCTe},
            {5, rsTomadorServico}},
           "InfSeg.respSeg conteudo invalido");
  s.xSeg = c.Existente(2, "InfSeg.xSeg conteudo invalido");
  s.nApol = c.Existente(3, "InfSeg.nApol conteudo invalido");
  s.nAver = c.Existente(4, "InfSeg.nAver conteudo invalido");
  c.ValorSeNaoBranco(5, s.vMerc, "InfSeg.vMerc conteudo invalido");
}

void LerInfCteSub(TDocumentoTXT& d, const TCamposTXT& c) {
  TInfCteSub& s = d.CTe.infCteSub;
  c.TextoOpcional(1, s.chCte);
  // Without field 2 the line only sets the key, and indAlteraToma keeps its earlier value.
  if (!c.Existe(2)) return;
  const std::string& indicador = c.Campo(2);
  // Compared as text, so only exactly 0 or 1 passes; a value such as 01 goes to Rejeitar.
  if (indicador != "0" && indicador != "1")
    TCamposTXT::Rejeitar("Conhec.CTe.infCteSub.indAlteraToma conteudo inválido. Pode ser 0 ou 1");
  s.indAlteraToma = indicador;
}

void LerCompl(TDocumentoTXT& d, const TCamposTXT& c) {
  Criar(d.CTe.Compl).xObs = c.Existente(1, "compl.xObs conteudo invalido");
  c.TextoOpcional(2, d.CTe.Imp.InfAdFisco);
}

void LerMsgExclEmissor(TDocumentoTXT& d, const TCamposTXT& c) {
  // The message goes to the collection through Destino, not into the CT-e.
  d.Destino.DefinirMensagemEmissor(c.Existente(1, "msgexclemissor conteudo invalido"));
}

void LerAutXML(TDocumentoTXT& d, const TCamposTXT& c) {
  // A line without field 1 adds nothing; each line with it appends one entry.
  if (c.Existe(1)) d.CTe.autXML.Add(c.Campo(1));
}

// Keywords are whole upper-case names. IMP and the IMP.ICMS keywords are separate entries, each
// with its own reader, and INFCTENORM.INFCARGA.INFQ is distinct from INFCTENORM.INFCARGA.
constexpr TSecaoTXT kSecoes[] = {
    {"VPREST", LerVPrest},
    {"VPREST.COMP", LerComp},
    {"IMP.ICMS00", LerICMS00},
    {"IMP.ICMS20", LerICMS20},
    {"IMP.ICMS45", LerICMS45},
    {"IMP.ICMS60", LerICMS60},
    {"IMP.ICMS90", LerICMS90},
    {"IMP.ICMSOUTRAUF", LerICMSOutraUF},
    {"IMP.ICMSSN", LerICMSSN},
    {"IMP", LerImp},
    {"IMP.ICMSUFFIM", LerICMSUFFim},
    {"INFCTENORM.INFCARGA", LerInfCarga},
    {"INFCTENORM.INFCARGA.INFQ", LerInfQ},
    {"INFCTENORM.SEG", LerSeg},
    {"INFCTENORM.INFCTESUB", LerInfCteSub},
    {"COMPL", LerCompl},
    {"MSGEXCLEMISSOR", LerMsgExclEmissor},
    {"AUTXML", LerAutXML},
};

}  // namespace

// The span views a constant array at namespace scope, so it stays valid for the whole run.
std::span<const TSecaoTXT> SecoesValores() {
  return kSecoes;
}

}  // namespace zv
