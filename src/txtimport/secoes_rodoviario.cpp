// Road-modal sections: the road data, the carrier's freight document, the collection orders, the
// toll voucher, the drivers and the vehicles with their seals and owners.
#include <memory>
#include <string>

#include "document/cte.h"
#include "platform/texto.h"
#include "txtimport/secoes_txt.h"

namespace zv {

namespace {

// The last item of a list that may not exist yet; null when there is none.
template <class Item>
Item* Ultimo(const std::unique_ptr<TColecao<Item>>& lista) {
  // Null both when the list was never created and when it is empty; otherwise the item at Count()
  // - 1.
  if (!lista || lista->Vazia()) return nullptr;
  return &lista->Items(lista->Count() - 1);
}

void LerRodo(TDocumentoTXT& d, const TCamposTXT& c) {
  // Fills Rodo in place, so a second RODO line overwrites the first field by field.
  TRodo& r = d.CTe.Rodo;
  r.RNTRC = c.Existente(1, "Rodo.RNTRC conteudo invalido");
  r.dPrev = c.Data(2, "Rodo.dPrev conteudo invalido");
  c.Codigo(3, r.Lota, {{0, ltNao}, {1, ltsim}}, "Rodo.Lota conteudo invalido");
  c.TextoOpcional(4, r.CIOT);
}

void LerCTRB(TDocumentoTXT& d, const TCamposTXT& c) {
  TCTRB& g = Criar(d.CTe.Rodo.CTRB);
  g.serie = c.Inteiro(1, "rodo.ctrb.serie conteudo invalido");
  g.nCTRB = c.Inteiro(2, "rodo.ctrb.nCTRB conteudo invalido");
}

void LerOCC(TDocumentoTXT& d, const TCamposTXT& c) {
  // Each OCC line appends an order; EMIOCC lines that follow fill the issuer of the last one.
  TpcteOCCCollectionItem& o = Criar(d.CTe.Rodo.occ).Add();
  o.serie = c.Preenchido(1, "rodo.occ.serie conteudo invalido");
  o.nOCC = c.Inteiro(2, "rodo.occ.nOCC conteudo invalido");
  o.dEmi = c.Data(3, "rodo.occ.dEmi conteudo invalido");
}

void LerEmiOCC(TDocumentoTXT& d, const TCamposTXT& c) {
  TpcteOCCCollectionItem* ordem = Ultimo(d.CTe.Rodo.occ);
  // An EMIOCC line with no OCC before it is skipped without rejection.
  if (!ordem) return;
  TEmiOCC& e = ordem->EmiOCC;
  e.CNPJ = c.Existente(1, "rodo.occ.emiocc.CPNJ conteudo inválido");
  e.cInt = c.Existente(2, "rodo.occ.emiocc.cInt conteudo inválido");
  e.IE = c.Existente(3, "rodo.occ.emiocc.IE conteudo inválido");
  e.UF = c.Existente(4, "rodo.occ.emiocc.UF conteudo inválido");
  e.fone = c.Existente(5, "rodo.occ.emiocc.fone conteudo inválido");
}

void LerValePed(TDocumentoTXT& d, const TCamposTXT& c) {
  // A new voucher replaces any earlier one, so only the last VALEPED line counts.
  d.CTe.Rodo.valePed = std::make_unique<TValePed>();
  TValePed& v = *d.CTe.Rodo.valePed;
  v.CNPJForn = c.Existente(1, "valePed.CNPJForn conteudo inválido");
  v.nCompra = c.Existente(2, "valePed.nCompra conteudo inválido");
  v.CNPJPg = c.Existente(3, "valePed.CNPJPg conteudo inválido");
  c.ValorSeNaoBranco(4, v.vValePed, "valePed.vValePed conteudo invalido");
}

void LerMoto(TDocumentoTXT& d, const TCamposTXT& c) {
  TMotoristaCollectionItem& m = Criar(d.CTe.Rodo.moto).Add();
  m.xNome = c.Existente(1, "rodo.moto.xNome conteudo invalido");
  m.CPF = c.Existente(2, "rod.moto.CPF conteudo invalido");
}

void LerVeic(TDocumentoTXT& d, const TCamposTXT& c) {
  TVeiculoCollectionItem& v = Criar(d.CTe.Rodo.veic).Add();
  // Every vehicle starts with its own empty seal list, which LACRODO lines after it fill.
  v.lacRodo = std::make_unique<TlacRodo>();
  const std::string& cInt = c.Existente(1, "rodo.veic.cInt conteudo invalido");
  // A blank cInt leaves the item's own value untouched.
  if (!cInt.empty()) v.cInt = cInt;
  v.RENAVAM = c.Existente(2, "rodo.veic.RENAVAM conteudo invalido");
  v.placa = c.Existente(3, "rodo.veic.placa conteudo invalido");
  v.tara = c.Inteiro(4, "rodo.veic.tara conteudo invalido");
  v.capKG = c.Inteiro(5, "rodo.veic.capKG conteudo invalido");
  v.capM3 = c.Inteiro(6, "rodo.veic.capM3 conteudo invalido");
  const std::string msgTpProp = "rodo.veic.tpProp conteudo invalido";
  // Trimmed and uppercased, so " p " reads as pvProprio; any other letter ends the import.
  const std::string tpProp = Maiusculas(Trim(c.Existente(7, msgTpProp)));
  if (tpProp == "P")
    v.tpProp = pvProprio;
  else if (tpProp == "T")
    v.tpProp = pvTerceiro;
  else
    TCamposTXT::Rejeitar(msgTpProp);
  c.Codigo(8, v.tpVeic, {{0, tvTracao}, {1, tvReboque}}, "rodo.veic.tpVeic conteudo invalido");
  c.Codigo(9, v.tpRod,
           {{0, trNaoAplicavel},
            {1, trTruck},
            {2, trToco},
            {3, trCavaloMecanico},
            {4, trVAN},
            {5, trUtilitario},
            {6, trOutros}},
           "rodo.veic.tpRod conteudo invalido");
  c.Codigo(10, v.tpCar,
           {{0, tcNaoAplicavel},
            {1, tcAberta},
            {2, tcFechadaBau},
            {3, tcGraneleira},
            {4, tcPortaContainer},
            {5, tcSider}},
           "rodo.veic.tpCar conteudo invalido");
  v.UF = c.Existente(11, "rodo.veic.UF conteudo invalido");
}

void LerLacRodo(TDocumentoTXT& d, const TCamposTXT& c) {
  TVeiculoCollectionItem* veiculo = Ultimo(d.CTe.Rodo.veic);
  if (!veiculo) return;
  // Seals go to the last vehicle read; a LACRODO line with no vehicle before it is skipped.
  Criar(veiculo->lacRodo).Add().nLacre = c.Existente(1, "rodo.lacRodo.nLacre conteudo invalido");
}

void LerProp(TDocumentoTXT& d, const TCamposTXT& c) {
  TVeiculoCollectionItem* veiculo = Ultimo(d.CTe.Rodo.veic);
  if (!veiculo) return;
  // A PROP line replaces the owner of the last vehicle; with no vehicle it is skipped.
  veiculo->Prop = std::make_unique<Tprop>();
  Tprop& p = *veiculo->Prop;
  p.CNPJCPF = c.Preenchido(1, "rodo.prop.cnpjcpf conteudo invalido");
  p.RNTRC = c.Preenchido(2, "rodo.prop.rntrc conteudo invalido");
  p.xNome = c.Preenchido(3, "rodo.prop.xNome conteudo invalido");
  p.IE = c.Existente(4, "rodo.prop.IE conteudo invalido");
  p.UF = c.Existente(5, "rodo.prop.UF conteudo invalido");
  c.Codigo(6, p.tpProp, {{0, tpTACAgregado}, {1, tpTACIndependente}, {2, tpOutros}},
           "rodo.prop.tpProp conteudo invalido");
}

// Keywords of the road lines; OCC.EMIOCC, VEIC.LACRODO and VEIC.PROP depend on the OCC or VEIC
// line before them.
constexpr TSecaoTXT kSecoes[] = {
    {"INFCTENORM.RODO", LerRodo},
    {"INFCTENORM.RODO.CTRB", LerCTRB},
    {"INFCTENORM.RODO.OCC", LerOCC},
    {"INFCTENORM.RODO.OCC.EMIOCC", LerEmiOCC},
    {"INFCTENORM.RODO.VALEPED", LerValePed},
    {"INFCTENORM.RODO.MOTO", LerMoto},
    {"INFCTENORM.RODO.VEIC", LerVeic},
    {"INFCTENORM.RODO.VEIC.LACRODO", LerLacRodo},
    {"INFCTENORM.RODO.VEIC.PROP", LerProp},
};

}  // namespace

std::span<const TSecaoTXT> SecoesRodoviario() {
  return kSecoes;
}

}  // namespace zv
