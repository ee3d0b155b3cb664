/*
 * Road-modal data of a CT-e, kept as plain structs with no behavior. TRodo is the root and owns
 * its optional groups and lists through std::unique_ptr, and each list is a TColecao of item
 * structs. A vehicle item owns its own seal list and owner group in the same way. Code reading
 * these structs must test each pointer before use, since null means the group is absent.
 */
#pragma once
// The road modal of a CT-e. Its groups and lists are absent until the filler creates them.
#include <memory>
#include <string>

#include "document/colecao.h"
#include "document/conversao.h"
#include "platform/data_hora.h"
#include "platform/moeda.h"

namespace zv {

struct TCTRB {
  int serie = 0;
  int nCTRB = 0;
};

struct TEmiOCC {
  std::string CNPJ;
  std::string cInt;
  std::string IE;
  std::string UF;
  std::string fone;
};

// Order of cargo collection.
struct TpcteOCCCollectionItem {
  std::string serie;
  int nOCC = 0;
  TDateTime dEmi = 0;
  TEmiOCC EmiOCC;
};
using TpcteOCCCollection = TColecao<TpcteOCCCollectionItem>;

// Toll voucher.
struct TValePed {
  std::string CNPJForn;
  std::string nCompra;
  std::string CNPJPg;
  Moeda vValePed;
};

struct TMotoristaCollectionItem {
  std::string xNome;
  std::string CPF;
};
using TMotoristaCollection = TColecao<TMotoristaCollectionItem>;

struct TlacRodoCollectionItem {
  std::string nLacre;
};
using TlacRodo = TColecao<TlacRodoCollectionItem>;

struct TLacreCollectionItem {
  std::string nLacre;
};
using TLacreCollection = TColecao<TLacreCollectionItem>;

// Vehicle owner.
struct Tprop {
  std::string CNPJCPF;
  std::string RNTRC;
  std::string xNome;
  std::string IE;
  std::string UF;
  // Owner kind starts at tpTACAgregado, so an owner group created without setting it carries that
  // value.
  TpcteProp tpProp = tpTACAgregado;
};

struct TVeiculoCollectionItem {
  std::string cInt;
  std::string RENAVAM;
  std::string placa;
  int tara = 0;
  int capKG = 0;
  int capM3 = 0;
  TpctePropVeic tpProp = pvProprio;
  TpcteVeic tpVeic = tvTracao;
  TpcteRodado tpRod = trNaoAplicavel;
  TpcteCarroceria tpCar = tcNaoAplicavel;
  std::string UF;
  std::unique_ptr<TlacRodo> lacRodo;  // created when first needed
  std::unique_ptr<Tprop> Prop;        // created when first needed
};
using TVeiculoCollection = TColecao<TVeiculoCollectionItem>;

struct TRodo {
  std::string RNTRC;  // national carrier registration
  TDateTime dPrev = 0;
  TpcteLocacao Lota = ltNao;
  // A null pointer and a created but empty list are distinct states: the first means the group is
  // absent, the second means it is present with no items.
  std::unique_ptr<TCTRB> CTRB;
  std::unique_ptr<TpcteOCCCollection> occ;
  std::unique_ptr<TValePed> valePed;
  std::unique_ptr<TMotoristaCollection> moto;
  std::unique_ptr<TVeiculoCollection> veic;
  std::unique_ptr<TlacRodo> lacRodo;
  std::string CIOT;
};

}  // namespace zv
