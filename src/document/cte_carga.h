#pragma once
// Cargo, insurance and the content of a normal CT-e.
#include <memory>
#include <string>
#include <vector>

#include "document/colecao.h"
#include "document/conversao.h"
#include "document/cte_documentos.h"
#include "platform/moeda.h"

namespace zv {

struct TInfQCollectionItem {
  UnidMed cUnid = uM3;
  std::string tpMed;  // kind of measure, such as "PESO BRUTO"
  Moeda qCarga;
};

// Sums the DACTE prints. Weights are in kilograms: tonnes count a thousand times, other units
// are skipped; the measure is recognised by its tpMed, trimmed and in upper case.
class TInfQCollection : public TColecao<TInfQCollectionItem> {
 public:
  double SomaVolumeM3() const;         // every item in m3
  double SomaUnidades() const;         // every item in units
  double SomaPesoAferido() const;      // "PESO AFERIDO"
  double SomaPesoBaseCalculo() const;  // "PESO BASE DE CALCULO", with or without the accent
  double SomaPesoBruto() const;        // "PESO BRUTO"
};

struct TInfCarga {
  Moeda vMerc;          // cargo value (element vCarga)
  std::string proPred;  // predominant product
  std::string xOutCat;  // other characteristics
  TInfQCollection InfQ;
  Moeda vCargaAverb;  // value declared for the insurance endorsement (0: none)
};

struct TInfSegCollectionItem {
  TpcteRspSeg respSeg = rsRemetente;
  std::string xSeg;
  std::string nApol;
  std::string nAver;
  Moeda vMerc;
};
using TInfSegCollection = TColecao<TInfSegCollectionItem>;

struct TinfGlobalizado {
  std::string xObs;
};

// A new vehicle carried by a car-carrier.
struct TveicNovosCollectionItem {
  std::string chassi;
  std::string cCor;
  std::string xCor;
  std::string cMod;
  Moeda vUnit;
  Moeda vFrete;
};
using TveicNovosCollection = TColecao<TveicNovosCollectionItem>;

struct TinfCTeNorm {
  TInfCarga infCarga;
  TInfDoc infDoc;
  std::unique_ptr<TdocAnt> docAnt;  // absent until created
  TInfSegCollection infSeg;
  TveicNovosCollection veicNovos;
  TinfGlobalizado infGlobalizado;
  std::vector<std::string> infServVinc;  // keys of the linked multimodal CT-e
};

}  // namespace zv
