#pragma once
// The tax reform groups of a CT-e (IBS and CBS): the tax group imp/IBSCBS with its sub-groups,
// government purchases (ide/gCompraGov), advance payments and the payment links. Names are the
// layout's element names; optional groups are std::unique_ptr (null = absent). Rates and values
// are money (four decimal places); codes are kept as the text written (CST "000", cClassTrib
// "000001") so that their leading zeros survive.
#include <memory>
#include <string>
#include <vector>

#include "document/colecao.h"
#include "platform/moeda.h"

namespace zv {

// Deferral.
struct TDif {
  Moeda pDif, vDif;
};

// Tax given back to the buyer; the rate is optional (0 = not written).
struct TDevTrib {
  Moeda pDevTrib, vDevTrib;
};

// Rate reduction of the classification code: the effective rate is the one applied to the base.
struct TRed {
  Moeda pRedAliq, pAliqEfet;
};

// What the state IBS, the municipal IBS and the CBS groups share around their rate and value.
struct TTributoIBSCBS {
  std::unique_ptr<TDif> gDif;
  std::unique_ptr<TDevTrib> gDevTrib;
  std::unique_ptr<TRed> gRed;
};

struct TgIBSUF : TTributoIBSCBS {
  Moeda pIBSUF, vIBSUF;
};

struct TgIBSMun : TTributoIBSCBS {
  Moeda pIBSMun, vIBSMun;
};

// Free-trade-zone operation with the CBS at zero: the rate and value outside the zone.
struct TgALCZFMCBS {
  Moeda pAliqEfetRegCBS, vTribRegCBS;
};

struct TgCBS : TTributoIBSCBS {
  Moeda pCBS;
  std::unique_ptr<TgALCZFMCBS> gALCZFMCBS;
  Moeda vCBS;
};

// How the tax would be if the resolutory or suspensive condition were not met.
struct TgTribRegular {
  std::string CSTReg, cClassTribReg;
  Moeda pAliqEfetRegIBSUF, vTribRegIBSUF, pAliqEfetRegIBSMun, vTribRegIBSMun, pAliqEfetRegCBS,
      vTribRegCBS;
};

// The tax a government purchase would bear without its reduction.
struct TgTribCompraGov {
  Moeda pAliqIBSUF, vTribIBSUF, pAliqIBSMun, vTribIBSMun, pAliqCBS, vTribCBS;
};

struct TgIBSCBS {
  Moeda vBC;
  TgIBSUF gIBSUF;
  TgIBSMun gIBSMun;
  Moeda vIBS;  // vIBSUF + vIBSMun
  TgCBS gCBS;
  std::unique_ptr<TgTribRegular> gTribRegular;
  std::unique_ptr<TgTribCompraGov> gTribCompraGov;
};

// Credit reversal.
struct TgEstornoCred {
  Moeda vIBSEstCred, vCBSEstCred;
};

// imp/IBSCBS.
struct TIBSCBS {
  std::string CST;         // three digits
  std::string cClassTrib;  // six digits
  std::string indDoacao;   // "1" for a donation, else empty
  std::unique_ptr<TgIBSCBS> gIBSCBS;
  std::unique_ptr<TgEstornoCred> gEstornoCred;
};

// ide/gCompraGov: purchase by a government body.
struct TgCompraGov {
  int tpEnteGov = 0;  // 1 Union ... 6 IBS managing committee
  Moeda pRedutor;
  int tpOperGov = 0;                   // 1 to 4
  std::vector<std::string> refDFeAnt;  // keys of earlier documents (operations 2 and 3)
};

// pgtoVinc/pgto: one expected payment of the document.
struct TpgtoCI {
  std::string nPag;         // attribute, 1 to 990
  std::string idTransacao;  // attribute
  std::string tpMeioPgto;   // two digits
  std::string CNPJReceb;
  std::string CNPJBasePSP;  // eight characters
};

struct TpgtoVinc {
  TColecao<TpgtoCI> pgto;
};

// infDoc/infDCe.
struct TinfDCeCollectionItem {
  std::string chave;
};

}  // namespace zv
