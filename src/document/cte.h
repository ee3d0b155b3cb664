#pragma once
// One CT-e in memory: a root object with one member per XML group of the layout. Field names are
// the layout's element names. Groups that are always there are held by value; groups that are
// absent until whoever fills the document creates them are std::unique_ptr (null = absent),
// created with Criar(grupo) from colecao.h. Collections offer Add() and zero-based Items(i).
#include <memory>
#include <string>
#include <vector>

#include "document/colecao.h"
#include "document/conversao.h"
#include "document/cte_carga.h"
#include "document/cte_compl.h"
#include "document/cte_documentos.h"
#include "document/cte_partes.h"
#include "document/cte_rodo.h"
#include "document/cte_valores.h"
#include "platform/data_hora.h"
#include "platform/moeda.h"

namespace zv {

// Values of an existing XML signature, written back when a signed CT-e is regenerated.
struct TSignature {
  std::string URI;  // digits of the signed element's Id
  std::string DigestValue;
  std::string SignatureValue;
  std::string X509Certificate;
};

struct TtomaICMS {};

struct TInfCteSub {
  std::string chCte;  // key of the CT-e being replaced
  TtomaICMS tomaICMS;
  std::string indAlteraToma;  // "1" when the substitute changes the payer
};

struct TinfCteComp {
  std::string Chave;  // key of the complemented CT-e
  TvPrest vPresComp;
  TImp impComp;
  std::vector<std::string> outrasChaves;  // up to nine more complemented CT-e, in order
};

struct TInfCteAnu {
  std::string chCte;   // key of the annulled CT-e
  TDateTime dEmi = 0;  // date of the annulment declaration
};

struct TautXMLCollectionItem {
  std::string CNPJCPF;
};

class TautXMLCollection : public TColecao<TautXMLCollectionItem> {
 public:
  using TColecao::Add;
  // Adds a party authorised to download the XML, by its CNPJ or CPF.
  TautXMLCollectionItem& Add(const std::string& CNPJCPF);
};

struct TdupCI {
  std::string nDup;
  TDateTime dVenc = 0;
  Moeda vDup;
};
using Tdup = TColecao<TdupCI>;

struct TFat {
  std::string nFat;
  Moeda vOrig, vDesc, vLiq;  // 0: not given
};

struct TCobr {
  std::unique_ptr<TFat> fat;  // absent until created
  Tdup dup;
};

// The company that wrote the issuing software, with its security code's identifier and hash.
struct TinfRespTec {
  std::string CNPJ;
  std::string xContato;
  std::string email;
  std::string fone;
  std::string idCSRT;
  std::string hashCSRT;
};

// Issued on the authority's own portal: the requester's text (infSolicNFF) and the portal's
// signature over it (infPAA).
struct TinfPAA {
  std::string CNPJPAA;
  std::string SignatureValue;
  std::string Modulus;
  std::string Exponent;
};

// Authorisation protocol.
struct TinfProt {
  std::string ID;
  int tpAmb = 0;
  std::string verAplic;
  std::string chCTe;
  std::string dhRecbto;  // kept exactly as received
  std::string nProt;
  std::string digVal;
  int cStat = 0;
  std::string xMotivo;
  std::string Signature;
};

struct TcontQTCollectionItem {};
using TcontQT = TColecao<TcontQTCollectionItem>;

class TCTe {
 public:
  // TZD: the owning component's time-zone designator ("-03:00"), appended to every date-time
  // written.
  explicit TCTe(std::string TZD = "") : TZD(std::move(TZD)) {}
  TCTe(const TCTe&) = delete;
  TCTe& operator=(const TCTe&) = delete;

  TpcnSchema schema = TsPL005c;
  TInfCTe infCTe;
  TIde Ide;
  std::unique_ptr<TCompl> Compl;
  TEmit Emit;
  TRem Rem;
  std::unique_ptr<TExped> Exped;
  std::unique_ptr<TReceb> Receb;
  TDest Dest;
  TvPrest vPrest;
  TImp Imp;
  std::unique_ptr<TpgtoVinc> pgtoVinc;  // payment links, absent until created
  TInfCarga InfCarga;                   // kept at the root; the writer uses infCTeNorm.infCarga
  TInfSegCollection InfSeg;
  TRodo Rodo;
  TInfCteAnu InfCteAnu;
  TInfCteSub infCteSub;
  TinfCteComp infCteComp;
  TautXMLCollection autXML;
  std::unique_ptr<TcontQT> contQT;
  std::unique_ptr<TdocAnt> docAnt;  // kept at the root; the writer uses infCTeNorm.docAnt
  std::string XMLAssinado;          // the signed XML, set by the component
  TinfProt infProt;
  TCobr Cobr;
  std::unique_ptr<TinfCTeNorm> infCTeNorm;
  std::unique_ptr<TinfRespTec> infRespTec;
  std::string xSolic;  // infSolicNFF; empty: absent
  std::unique_ptr<TinfPAA> infPAA;
  const std::string TZD;
  TSignature signature;
  // The key signed by the CT-e's certificate (Base64), which the QR code of a CT-e issued in
  // contingency (EPEC, FS-DA) carries as its "sign" parameter; empty in every other form.
  std::string AssinaturaQRCode;

  // The QR-code text: the state's consultation page (by the first two digits of the issuer's
  // municipality code and tpAmb) + "?chCTe=" + the key + "&tpAmb=" + the environment code, and
  // "&sign=" + AssinaturaQRCode when there is one. Without a page for the state the text is the
  // query alone.
  std::string qrCodCTe() const;
};

}  // namespace zv
