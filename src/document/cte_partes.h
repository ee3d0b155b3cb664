#pragma once
// Identification of a CT-e and its parties: issuer, sender, shipper, receiver, addressee and the
// payer of the service.
#include <memory>
#include <string>
#include <vector>

#include "document/conversao.h"
#include "document/cte_documentos.h"
#include "document/cte_enderecos.h"
#include "document/cte_reforma.h"
#include "platform/data_hora.h"

namespace zv {

struct TInfCTe {
  // "CTe" + the 44-digit access key once the writer ran; the reader keeps the digits only.
  std::string ID;
};

// Payer given by role; tmNull means this group does not give the payer.
struct TToma03 {
  TpcteTomador Toma = tmNull;
};

// Payer given in full.
struct TToma4 {
  TpcteTomador toma = tmNull;
  std::string CNPJCPF;  // 14-digit CNPJ or 11-digit CPF
  std::string IE;
  std::string xNome;
  std::string xFant;
  std::string fone;
  TEnderToma EnderToma;
  std::string email;
};

struct TIde {
  int cUF = 0;
  int cCT = 0;  // 0: random code; -1: code derived from nCT
  int CFOP = 0;
  std::string natOp;
  TpcteFormaPagamento forPag = fpPago;  // read, not written
  std::string modelo;
  int serie = 0;
  int nCT = 0;
  TDateTime dhEmi = 0;
  TpcnTipoImpressao tpImp = tiRetrato;
  TpcnTipoEmissao tpEmis = teNormal;
  int cDV = 0;  // overwritten by the writer
  TpcnTipoAmbiente tpAmb = taProducao;
  TpcteTipoCTe tpCTe = tcNormal;
  TpcnProcessoEmissao procEmi = peAplicativoContribuinte;
  std::string verProc;
  bool indGlobalizado = false;
  std::string refCTE;  // read, not written
  int cMunEnv = 0;
  std::string xMunEnv;
  std::string UFEnv;
  TpcteModal modal = mdRodoviario;
  TpcteTipoServico tpServ = tsNormal;
  int cMunIni = 0;
  std::string xMunIni;
  std::string UFIni;
  int cMunFim = 0;
  std::string xMunFim;
  std::string UFFim;
  TpcteRetira retira = rtSim;
  std::string xdetretira;
  std::string indIEToma;  // as read; the writer computes its own
  TToma03 Toma03;
  TToma4 Toma4;
  std::unique_ptr<TgCompraGov> gCompraGov;  // absent until created
  std::string tpPagAnt;                     // "1" advance payment, "3" supply already paid
  std::vector<std::string> gPagAntecipado;  // keys (chCTePagAnt) of the advance-payment CT-e
  TDateTime dhCont = 0;                     // entry into contingency (no date: none)
  std::string xJust;                        // its reason
  // The time-zone designator of dhEmi as read from a file ("-04:00"); empty: the component's.
  std::string TZD;
};

struct TEmit {
  std::string CNPJ;
  std::string IE;
  std::string IEST;  // registration as tax substitute in the destination state
  std::string xNome;
  std::string xFant;
  TEnderEmit EnderEmit;
  int CRT = -1;          // tax regime; -1 until given
  std::string ISUFEmit;  // the issuer's free-zone (SUFRAMA) registration
};

struct TRem {
  TRem() = default;
  // AuxListaDocs refers to items owned elsewhere; a copy would share them silently.
  TRem(const TRem&) = delete;
  TRem& operator=(const TRem&) = delete;

  TListaDocs AuxListaDocs;
  TEnderReme EnderReme;
  TLocColeta locColeta;
  // Documents kept at the sender; the writer takes them from infCTeNorm.infDoc.
  TInfNFCollection InfNF;
  TInfNFECollection InfNFE;
  TInfOutrosCollection InfOutros;
  std::string CNPJCPF;
  std::string IE;
  std::string xNome;
  std::string xFant;
  std::string fone;
  std::string email;
};

struct TExped {
  std::string CNPJCPF;
  std::string IE;
  std::string xNome;
  std::string fone;
  std::string email;
  TEnderExped EnderExped;
};

struct TReceb {
  std::string CNPJCPF;
  std::string IE;
  std::string xNome;
  std::string fone;
  std::string email;
  TEnderReceb EnderReceb;
};

struct TDest {
  std::string CNPJCPF;
  std::string IE;
  std::string xNome;
  std::string fone;
  std::string ISUF;  // free-zone registration
  TEnderDest EnderDest;
  std::string email;
  TLocEnt locEnt;
};

}  // namespace zv
