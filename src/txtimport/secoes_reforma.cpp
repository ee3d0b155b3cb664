// Tax reform sections (IBS and CBS): the tax group imp/IBSCBS and its sub-groups, the total of
// the document, government purchases, advance payments, the issuer's free-zone registration,
// payment links and declarations of content. A sub-group line needs the line of its group
// before it; a group line replaces what an earlier line of the same group gave.
#include <memory>
#include <string>

#include "document/auxiliar.h"
#include "document/conferencia_ibscbs.h"
#include "document/cte.h"
#include "platform/texto.h"
#include "txtimport/importar_txt.h"
#include "txtimport/pagamento_txt.h"
#include "txtimport/secoes_txt.h"

namespace zv {

namespace {

const std::string kInvalido = " conteudo invalido";

// Builds the message for a field path, e.g. "imp.IBSCBS.CST" gives "imp.IBSCBS.CST conteudo
// invalido".
std::string Msg(const std::string& campo) {
  return campo + kInvalido;
}

// A code of exactly `digitos` digits (CST, cClassTrib).
std::string Codigo(const TCamposTXT& c, int n, std::size_t digitos, const std::string& campo) {
  // Trimmed before the checks, so " 000 " passes as a CST, while "00" or "0A0" are rejected.
  const std::string texto = Trim(c.Preenchido(n, Msg(campo)));
  if (texto.size() != digitos || !TodosDigitos(texto)) TCamposTXT::Rejeitar(Msg(campo));
  return texto;
}

// Rates and values of these groups are never negative.
Moeda Valor(const TCamposTXT& c, int n, const std::string& campo) {
  const Moeda v = c.Valor(n, Msg(campo));
  // Moeda() is the zero compared against: zero passes, while -0,01 is rejected.
  if (v < Moeda()) TCamposTXT::Rejeitar(Msg(campo));
  return v;
}

// An access key: 44 characters, digits and (in the issuer's CNPJ) capital letters.
std::string Chave(const TCamposTXT& c, int n, const std::string& campo) {
  const std::string texto = Trim(c.Preenchido(n, Msg(campo)));
  // A 43-character key, or one with a lowercase letter or a space inside, is rejected.
  if (texto.size() != 44) TCamposTXT::Rejeitar(Msg(campo));
  for (const char ch : texto)
    if (!(ch >= '0' && ch <= '9') && !(ch >= 'A' && ch <= 'Z')) TCamposTXT::Rejeitar(Msg(campo));
  return texto;
}

// The group a sub-group line belongs to; without its line before, the import ends.
template <class T>
T& Anterior(const std::unique_ptr<T>& grupo, const std::string& linha, const std::string& falta) {
  // The message names both lines, e.g. "imp.IBSCBS.gIBSCBS: informe antes a linha IMP.IBSCBS".
  if (!grupo) TCamposTXT::Rejeitar(linha + ": informe antes a linha " + falta);
  return *grupo;
}

TIBSCBS& IBSCBS(TDocumentoTXT& d, const std::string& linha) {
  return Anterior(d.CTe.Imp.IBSCBS, linha, "IMP.IBSCBS");
}

TgIBSCBS& GIBSCBS(TDocumentoTXT& d, const std::string& linha) {
  // The outer group is checked first, so a file lacking both lines is told to give IMP.IBSCBS
  // before IMP.IBSCBS.GIBSCBS.
  return Anterior(IBSCBS(d, linha).gIBSCBS, linha, "IMP.IBSCBS.GIBSCBS");
}

void LerIBSCBS(TDocumentoTXT& d, const TCamposTXT& c) {
  // The group is built apart and moved in at the end. Because gIBSCBS and the other sub-groups
  // live inside TIBSCBS, a new IMP.IBSCBS line drops every sub-group read after the earlier one.
  auto t = std::make_unique<TIBSCBS>();
  t->CST = Codigo(c, 1, 3, "imp.IBSCBS.CST");
  t->cClassTrib = Codigo(c, 2, 6, "imp.IBSCBS.cClassTrib");
  // indDoacao takes only "1" or a blank field; a missing field counts as blank.
  if (c.Existe(3) && !Trim(c.Campo(3)).empty()) {
    if (Trim(c.Campo(3)) != "1")
      TCamposTXT::Rejeitar("imp.IBSCBS.indDoacao conteudo invalido. Pode ser 1 ou vazio");
    t->indDoacao = "1";
  }
  // The total is zeroed on each group line, so a blank field here leaves zero for ConcluirReforma
  // to fill.
  d.CTe.Imp.vTotDFe = Moeda();
  if (c.Existe(4) && !Trim(c.Campo(4)).empty()) d.CTe.Imp.vTotDFe = Valor(c, 4, "imp.vTotDFe");
  d.CTe.Imp.IBSCBS = std::move(t);
}

void LerGIBSCBS(TDocumentoTXT& d, const TCamposTXT& c) {
  TIBSCBS& t = IBSCBS(d, "imp.IBSCBS.gIBSCBS");
  auto g = std::make_unique<TgIBSCBS>();
  const std::string p = "imp.IBSCBS.gIBSCBS.";
  g->vBC = Valor(c, 1, p + "vBC");
  g->gIBSUF.pIBSUF = Valor(c, 2, p + "gIBSUF.pIBSUF");
  g->gIBSUF.vIBSUF = Valor(c, 3, p + "gIBSUF.vIBSUF");
  g->gIBSMun.pIBSMun = Valor(c, 4, p + "gIBSMun.pIBSMun");
  g->gIBSMun.vIBSMun = Valor(c, 5, p + "gIBSMun.vIBSMun");
  g->vIBS = Valor(c, 6, p + "vIBS");
  g->gCBS.pCBS = Valor(c, 7, p + "gCBS.pCBS");
  g->gCBS.vCBS = Valor(c, 8, p + "gCBS.vCBS");
  // Replacing gIBSCBS also discards the gDif, gDevTrib, gRed and other sub-groups given under the
  // previous one.
  t.gIBSCBS = std::move(g);
}

// gIBSUF, gIBSMun or gCBS of the group, by its class.
template <class T>
TTributoIBSCBS& Tributo(TgIBSCBS& g);
// These three specializations pick the member for each marker class; Grupo<T> relies on them, and
// using any other class fails to link.
template <>
TTributoIBSCBS& Tributo<TgIBSUF>(TgIBSCBS& g) {
  return g.gIBSUF;
}
template <>
TTributoIBSCBS& Tributo<TgIBSMun>(TgIBSCBS& g) {
  return g.gIBSMun;
}
template <>
TTributoIBSCBS& Tributo<TgCBS>(TgIBSCBS& g) {
  return g.gCBS;
}

// gDif, gDevTrib and gRed of one of gIBSUF, gIBSMun, gCBS (named as in the layout).
template <class T>
struct Grupo {
  // Defined only for TgIBSUF, TgIBSMun and TgCBS, giving the layout name used in Caminho, e.g.
  // "imp.IBSCBS.gIBSCBS.gCBS.gDif".
  static const char* Nome();
  static TTributoIBSCBS& De(TDocumentoTXT& d, const std::string& campo) {
    // Needs the gIBSCBS line before; GIBSCBS rejects the line otherwise.
    return Tributo<T>(GIBSCBS(d, campo));
  }
  static std::string Caminho(const char* sub) {
    return std::string("imp.IBSCBS.gIBSCBS.") + Nome() + "." + sub;
  }
  static void Dif(TDocumentoTXT& d, const TCamposTXT& c) {
    const std::string campo = Caminho("gDif");
    TTributoIBSCBS& t = De(d, campo);
    // A later gDif line for the same tax replaces the earlier one.
    t.gDif =
        std::make_unique<TDif>(TDif{Valor(c, 1, campo + ".pDif"), Valor(c, 2, campo + ".vDif")});
  }
  static void DevTrib(TDocumentoTXT& d, const TCamposTXT& c) {
    const std::string campo = Caminho("gDevTrib");
    TTributoIBSCBS& t = De(d, campo);
    auto dev = std::make_unique<TDevTrib>();
    // pDevTrib may be blank or missing, and then keeps the value of a new TDevTrib; vDevTrib is
    // always required.
    if (c.Existe(1) && !Trim(c.Campo(1)).empty()) dev->pDevTrib = Valor(c, 1, campo + ".pDevTrib");
    dev->vDevTrib = Valor(c, 2, campo + ".vDevTrib");
    t.gDevTrib = std::move(dev);
  }
  static void Red(TDocumentoTXT& d, const TCamposTXT& c) {
    const std::string campo = Caminho("gRed");
    TTributoIBSCBS& t = De(d, campo);
    t.gRed = std::make_unique<TRed>(
        TRed{Valor(c, 1, campo + ".pRedAliq"), Valor(c, 2, campo + ".pAliqEfet")});
  }
};
template <>
const char* Grupo<TgIBSUF>::Nome() {
  return "gIBSUF";
}
template <>
const char* Grupo<TgIBSMun>::Nome() {
  return "gIBSMun";
}
template <>
const char* Grupo<TgCBS>::Nome() {
  return "gCBS";
}

// This group exists only under gCBS, so it has no per-tax Grupo variant.
void LerALCZFMCBS(TDocumentoTXT& d, const TCamposTXT& c) {
  const std::string campo = "imp.IBSCBS.gIBSCBS.gCBS.gALCZFMCBS";
  TgIBSCBS& g = GIBSCBS(d, campo);
  g.gCBS.gALCZFMCBS = std::make_unique<TgALCZFMCBS>(
      TgALCZFMCBS{Valor(c, 1, campo + ".pAliqEfetRegCBS"), Valor(c, 2, campo + ".vTribRegCBS")});
}

void LerTribRegular(TDocumentoTXT& d, const TCamposTXT& c) {
  const std::string campo = "imp.IBSCBS.gIBSCBS.gTribRegular";
  TgIBSCBS& g = GIBSCBS(d, campo);
  auto r = std::make_unique<TgTribRegular>();
  // The regular-taxation codes follow the same sizes as the group's: a 3-digit CST and a 6-digit
  // class.
  r->CSTReg = Codigo(c, 1, 3, campo + ".CSTReg");
  r->cClassTribReg = Codigo(c, 2, 6, campo + ".cClassTribReg");
  r->pAliqEfetRegIBSUF = Valor(c, 3, campo + ".pAliqEfetRegIBSUF");
  r->vTribRegIBSUF = Valor(c, 4, campo + ".vTribRegIBSUF");
  r->pAliqEfetRegIBSMun = Valor(c, 5, campo + ".pAliqEfetRegIBSMun");
  r->vTribRegIBSMun = Valor(c, 6, campo + ".vTribRegIBSMun");
  r->pAliqEfetRegCBS = Valor(c, 7, campo + ".pAliqEfetRegCBS");
  r->vTribRegCBS = Valor(c, 8, campo + ".vTribRegCBS");
  g.gTribRegular = std::move(r);
}

void LerTribCompraGov(TDocumentoTXT& d, const TCamposTXT& c) {
  const std::string campo = "imp.IBSCBS.gIBSCBS.gTribCompraGov";
  TgIBSCBS& g = GIBSCBS(d, campo);
  g.gTribCompraGov = std::make_unique<TgTribCompraGov>(
      TgTribCompraGov{Valor(c, 1, campo + ".pAliqIBSUF"), Valor(c, 2, campo + ".vTribIBSUF"),
                      Valor(c, 3, campo + ".pAliqIBSMun"), Valor(c, 4, campo + ".vTribIBSMun"),
                      Valor(c, 5, campo + ".pAliqCBS"), Valor(c, 6, campo + ".vTribCBS")});
}

void LerEstornoCred(TDocumentoTXT& d, const TCamposTXT& c) {
  const std::string campo = "imp.IBSCBS.gEstornoCred";
  TIBSCBS& t = IBSCBS(d, campo);
  // Estorno hangs on TIBSCBS, so it needs only the IMP.IBSCBS line, not gIBSCBS.
  t.gEstornoCred = std::make_unique<TgEstornoCred>(
      TgEstornoCred{Valor(c, 1, campo + ".vIBSEstCred"), Valor(c, 2, campo + ".vCBSEstCred")});
}

void LerCompraGov(TDocumentoTXT& d, const TCamposTXT& c) {
  auto gov = std::make_unique<TgCompraGov>();
  // Each code maps to itself, so the table only limits the range: tpEnteGov 1 to 6 and tpOperGov 1
  // to 4.
  c.Codigo(1, gov->tpEnteGov, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}},
           Msg("ide.gCompraGov.tpEnteGov"));
  gov->pRedutor = Valor(c, 2, "ide.gCompraGov.pRedutor");
  c.Codigo(3, gov->tpOperGov, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, Msg("ide.gCompraGov.tpOperGov"));
  d.CTe.Ide.gCompraGov = std::move(gov);
}

void LerRefDFeAnt(TDocumentoTXT& d, const TCamposTXT& c) {
  const std::string campo = "ide.gCompraGov.refDFeAnt";
  // Each REFDFEANT line appends one key to the purchase group; without an IDE.GCOMPRAGOV line
  // before it, the import ends.
  Anterior(d.CTe.Ide.gCompraGov, campo, "IDE.GCOMPRAGOV").refDFeAnt.push_back(Chave(c, 1, campo));
}

void LerTpPagAnt(TDocumentoTXT& d, const TCamposTXT& c) {
  const std::string texto = Trim(c.Preenchido(1, Msg("ide.tpPagAnt")));
  // Only "1" or "3" is accepted after trimming; "2" is rejected.
  if (texto != "1" && texto != "3")
    TCamposTXT::Rejeitar("ide.tpPagAnt conteudo invalido. Pode ser 1 ou 3");
  d.CTe.Ide.tpPagAnt = texto;
}

void LerPagAntecipado(TDocumentoTXT& d, const TCamposTXT& c) {
  // Appends one key per line and needs no earlier line.
  d.CTe.Ide.gPagAntecipado.push_back(Chave(c, 1, "ide.gPagAntecipado.chCTePagAnt"));
}

void LerISUFEmit(TDocumentoTXT& d, const TCamposTXT& c) {
  const std::string texto = Trim(c.Preenchido(1, Msg("emit.ISUFEmit")));
  // The registration must be 8 or 9 digits once trimmed; "1234567" or "12345678A" are rejected.
  if (texto.size() < 8 || texto.size() > 9 || !TodosDigitos(texto))
    TCamposTXT::Rejeitar(Msg("emit.ISUFEmit"));
  d.CTe.Emit.ISUFEmit = texto;
}

void LerPgto(TDocumentoTXT& d, const TCamposTXT& c) {
  const TpgtoCI p = LerPagamentoVinculado(c);
  TColecao<TpgtoCI>& lista = Criar(d.CTe.pgtoVinc).pgto;
  // A payment number already in the list ends the import, with the repeated number in the message.
  for (const TpgtoCI& outro : lista)
    if (outro.nPag == p.nPag) TCamposTXT::Rejeitar("pgtoVinc.pgto.nPag repetido: " + p.nPag);
  lista.Add() = p;
}

void LerInfDCe(TDocumentoTXT& d, const TCamposTXT& c) {
  Criar(d.CTe.infCTeNorm).infDoc.infDCe.Add().chave = Chave(c, 1, "infDoc.infDCe.chave");
}

// Keyword for each reform line; sub-group keywords drop the GIBSCBS level of the path, as in
// "IMP.IBSCBS.GCBS.GDIF".
constexpr TSecaoTXT kSecoes[] = {
    {"IMP.IBSCBS", LerIBSCBS},
    {"IMP.IBSCBS.GIBSCBS", LerGIBSCBS},
    {"IMP.IBSCBS.GIBSUF.GDIF", Grupo<TgIBSUF>::Dif},
    {"IMP.IBSCBS.GIBSUF.GDEVTRIB", Grupo<TgIBSUF>::DevTrib},
    {"IMP.IBSCBS.GIBSUF.GRED", Grupo<TgIBSUF>::Red},
    {"IMP.IBSCBS.GIBSMUN.GDIF", Grupo<TgIBSMun>::Dif},
    {"IMP.IBSCBS.GIBSMUN.GDEVTRIB", Grupo<TgIBSMun>::DevTrib},
    {"IMP.IBSCBS.GIBSMUN.GRED", Grupo<TgIBSMun>::Red},
    {"IMP.IBSCBS.GCBS.GDIF", Grupo<TgCBS>::Dif},
    {"IMP.IBSCBS.GCBS.GDEVTRIB", Grupo<TgCBS>::DevTrib},
    {"IMP.IBSCBS.GCBS.GRED", Grupo<TgCBS>::Red},
    {"IMP.IBSCBS.GCBS.GALCZFMCBS", LerALCZFMCBS},
    {"IMP.IBSCBS.GTRIBREGULAR", LerTribRegular},
    {"IMP.IBSCBS.GTRIBCOMPRAGOV", LerTribCompraGov},
    {"IMP.IBSCBS.GESTORNOCRED", LerEstornoCred},
    {"IDE.GCOMPRAGOV", LerCompraGov},
    {"IDE.GCOMPRAGOV.REFDFEANT", LerRefDFeAnt},
    {"IDE.TPPAGANT", LerTpPagAnt},
    {"IDE.GPAGANTECIPADO", LerPagAntecipado},
    {"EMIT.ISUFEMIT", LerISUFEmit},
    {kSecaoPagamentoVinculado, LerPgto},
    {"REM.INFDCE", LerInfDCe},
};

}  // namespace

std::span<const TSecaoTXT> SecoesReforma() {
  return kSecoes;
}

// Acts only when the IBSCBS group exists. Any zero total is replaced by TotalDocumento, a blank
// one or one given explicitly as 0.
void ConcluirReforma(TCTe& cte) {
  // A total left blank is the one the authorities expect for the year of issue; one given is
  // checked with every other reform rule before signing, whatever the input.
  if (cte.Imp.IBSCBS && cte.Imp.vTotDFe.Zero()) cte.Imp.vTotDFe = TotalDocumento(cte);
}

}  // namespace zv
