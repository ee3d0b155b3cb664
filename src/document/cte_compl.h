#pragma once
// Complementary data of a CT-e: characteristics, remarks, the cargo route and the delivery
// schedule. Every group here is absent until the filler creates it.
#include <memory>
#include <string>

#include "document/colecao.h"
#include "platform/data_hora.h"

namespace zv {

struct TPassCollectionItem {
  std::string xPass;  // one passage point
};
using TPass = TColecao<TPassCollectionItem>;

struct TFluxo {
  std::string xOrig;
  std::unique_ptr<TPass> pass;
  std::string xDest;
  std::string xRota;
};

// Delivery date: the subclass says which group is meant (no date, a date, a period).
struct TPeriodo {
  virtual ~TPeriodo() = default;
  int tpPer = 0;
};
struct TsemData : TPeriodo {};
struct TcomData : TPeriodo {
  TDateTime dProg = 0;
};
struct TnoPeriodo : TPeriodo {
  TDateTime dIni = 0;
  TDateTime dFim = 0;
};

// Delivery time: likewise (no time, a time, an interval).
struct THorario {
  virtual ~THorario() = default;
  int tpHor = 0;
};
struct TsemHora : THorario {};
struct TcomHora : THorario {
  TDateTime hProg = 0;
};
struct TnoInter : THorario {
  TDateTime hIni = 0;
  TDateTime hFim = 0;
};

struct TEntrega {
  std::unique_ptr<TPeriodo> tpPer;
  std::unique_ptr<THorario> tpHor;
};

// A free remark for the taxpayer (ObsCont) or for the tax authority (ObsFisco): the field's name
// (attribute xCampo) and its text.
struct TObsContCollectionItem {
  std::string xCampo;
  std::string xTexto;
};
using TObsContCollection = TColecao<TObsContCollectionItem>;
using TObsFiscoCollection = TColecao<TObsContCollectionItem>;

struct TCompl {
  std::string xCaracAd;   // additional transport characteristic
  std::string xCaracSer;  // additional service characteristic
  std::string xEmi;       // issuing employee
  std::unique_ptr<TFluxo> fluxo;
  std::unique_ptr<TEntrega> Entrega;
  std::string origCalc;  // municipalities used for the freight calculation
  std::string destCalc;
  std::string xObs;
  TObsContCollection ObsCont;  // at most 10 each
  TObsFiscoCollection ObsFisco;
};

}  // namespace zv
