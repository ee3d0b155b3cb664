#pragma once
// The documents a CT-e carries (paper and electronic invoices, other documents), their transport
// and cargo units, and the previous documents of a redispatch or subcontracting.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "document/colecao.h"
#include "document/cte_reforma.h"
#include "platform/data_hora.h"
#include "platform/moeda.h"

namespace zv {

struct TLacUnidTranspCollectionItem {
  std::string nLacre;
};
struct TLacUnidCargaCollectionItem {
  std::string nLacre;
};
using TLacUnidTranspCollection = TColecao<TLacUnidTranspCollectionItem>;
using TLacUnidCargaCollection = TColecao<TLacUnidCargaCollectionItem>;

struct TInfUnidCargaCollectionItem {
  int tpUnidCarga = 0;
  std::string idUnidCarga;
  double qtdRat = 0;  // apportioned quantity
  TLacUnidCargaCollection lacUnidCarga;
};
using TInfUnidCargaCollection = TColecao<TInfUnidCargaCollectionItem>;

struct TInfUnidTranspCollectionItem {
  int tpUnidTransp = 0;
  std::string idUnidTransp;
  double qtdRat = 0;
  TLacUnidTranspCollection lacUnidTransp;
  TInfUnidCargaCollection infUnidCarga;
};
using TInfUnidTranspCollection = TColecao<TInfUnidTranspCollectionItem>;

// Paper invoice.
struct TInfNFCollectionItem {
  std::string nRoma;  // packing list
  std::string nPed;   // order
  int modelo = 0;
  std::string serie;
  std::string nDoc;
  TDateTime dEmi = 0;
  Moeda vBC, vICMS, vBCST, vST, vProd, vNF;
  int nCFOP = 0;
  Moeda nPeso;      // weight
  std::string PIN;  // free-zone number
  TDateTime dPrev = 0;
  TInfUnidTranspCollection InfUnidTransp;
  TInfUnidCargaCollection InfUnidCarga;
};

// Electronic invoice.
struct TInfNFECollectionItem {
  std::string chave;  // 44 digits
  std::string PIN;
  TDateTime dPrev = 0;
  TInfUnidTranspCollection InfUnidTransp;
  TInfUnidCargaCollection InfUnidCarga;
};

struct TInfOutrosCollectionItem {
  std::string tpDoc;  // two characters
  std::string descOutros;
  std::string nDoc;
  TDateTime dEmi = 0;
  Moeda vDocFisc;
  TInfUnidTranspCollection InfUnidTransp;
  TInfUnidCargaCollection InfUnidCarga;
  TDateTime dPrev = 0;
};

using TInfNFCollection = TColecao<TInfNFCollectionItem>;
using TInfNFECollection = TColecao<TInfNFECollectionItem>;
using TInfOutrosCollection = TColecao<TInfOutrosCollectionItem>;

// A reference to a document item owned by some list of the model.
using TRefDocumento =
    std::variant<TInfNFCollectionItem*, TInfNFECollectionItem*, TInfOutrosCollectionItem*>;
// References only: the entries are owned by the lists they come from.
using TListaDocs = std::vector<TRefDocumento>;

struct TInfDoc {
  TInfDoc() = default;
  // AuxListaDocs points into this object's own lists: a copy would point into the original.
  TInfDoc(const TInfDoc&) = delete;
  TInfDoc& operator=(const TInfDoc&) = delete;

  TInfNFCollection infNF;
  TInfNFECollection infNFe;
  TInfOutrosCollection infOutros;
  TColecao<TinfDCeCollectionItem> infDCe;  // declarations of content (no other document then)
  TListaDocs AuxListaDocs;

  // Rebuilds AuxListaDocs: every infNF item, then every infNFe item, then every infOutros item.
  void RefazerListaDocs();
};

// Previous documents. The lists below the root are created by the filler when first needed.
struct TidDocAntPapCI {
  int tpDoc = 0;
  std::string serie;
  std::string subser;
  int nDoc = 0;
  TDateTime dEmi = 0;
};
struct TidDocAntEleCI {
  std::string chave;  // element chCTe
};
using TidDocAntPap = TColecao<TidDocAntPapCI>;
using TidDocAntEle = TColecao<TidDocAntEleCI>;

struct TidDocAntCI {
  std::unique_ptr<TidDocAntPap> idDocAntPap;
  std::unique_ptr<TidDocAntEle> idDocAntEle;
};
using TidDocAnt = TColecao<TidDocAntCI>;

struct TemiDocAntCI {
  std::string CNPJCPF;
  std::string IE;
  std::string UF;
  std::string xNome;
  std::unique_ptr<TidDocAnt> idDocAnt;
};
using TemiDocAnt = TColecao<TemiDocAntCI>;

struct TdocAntCI {
  std::unique_ptr<TemiDocAnt> emiDocAnt;
};
using TdocAnt = TColecao<TdocAntCI>;

}  // namespace zv
