#pragma once
// What an event says about the CT-e, one class per event type: the cancellation, the correction
// letter (whose corrections come from a file written by the calling system), the taker's
// disagreement with the service, the recipient's manifestations, the delivery events and the
// payment links.
#include <libxml/tree.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "document/cte_reforma.h"
#include "document/leitor.h"

namespace zv {

inline constexpr int kEventoCartaCorrecao = 110110;
inline constexpr int kEventoCancelamento = 110111;
inline constexpr int kEventoDesacordo = 610110;
inline constexpr int kEventoCancDesacordo = 610111;
inline constexpr int kEventoComprovanteEntrega = 110180;
inline constexpr int kEventoCancComprovanteEntrega = 110181;
inline constexpr int kEventoInsucessoEntrega = 110190;
inline constexpr int kEventoCancInsucessoEntrega = 110191;
inline constexpr int kEventoVinculoPagamento = 110300;
inline constexpr int kEventoCancVinculoPagamento = 110301;
inline constexpr int kEventoEPEC = 110113;

class TDetEvento {
 public:
  virtual ~TDetEvento() = default;

  double versaoEvento = 4.0;
  std::string descEvento;

  // The event type the detail stands for; 0 when it leaves the event's type as it is.
  virtual int TipoEvento() const { return 0; }
  // The detail's element, created in `documento` and not yet linked into it; null when the
  // detail has no element of its own.
  virtual xmlNode* GerarNoDetalhe(xmlDoc* documento) const = 0;
  // The name of the detail's element when it is checked against its own schema (name +
  // "_v4.00.xsd") before the event is signed; empty when the detail is left to the authority.
  virtual std::string ElementoValidado() const { return {}; }
  // The status the authority answers when it registers the event: 135, linked to the CT-e; 136
  // for an event that needs no CT-e yet (EPEC).
  virtual int StatusDoRegistro() const { return 135; }
};

// Cancellation: the event writer builds evCancCTe from these fields itself.
class TCancelamento : public TDetEvento {
 public:
  TCancelamento() { descEvento = "Cancelamento"; }
  std::int64_t nProt = 0;
  std::string xJust;
  int TipoEvento() const override { return kEventoCancelamento; }
  xmlNode* GerarNoDetalhe(xmlDoc*) const override { return nullptr; }
};

// One correction of a correction letter.
struct TevCCeCTe {
  std::string grupoAlterado;
  std::string campoAlterado;
  std::string valorAlterado;
  std::string nroItemAlterado;
};

class TDetEventoCartaCorrecao : public TDetEvento {
 public:
  static constexpr const char* kxCondUso =
      "A Carta de Correcao e disciplinada pelo Art. 58-B do CONVENIO/SINIEF 06/89: Fica "
      "permitida a utilizacao de carta de correcao, para regularizacao de erro ocorrido na "
      "emissao de documentos fiscais relativos a prestacao de servico de transporte, desde que "
      "o erro nao esteja relacionado com: I - as variaveis que determinam o valor do imposto "
      "tais como: base de calculo, aliquota, diferenca de preco, quantidade, valor da "
      "prestacao;II - a correcao de dados cadastrais que implique mudanca do emitente, tomador, "
      "remetente ou do destinatario;III - a data de emissao ou de saida.";

  // Reads the correction file once. A missing or malformed file leaves the detail without a
  // document; the event built from it then fails with the reason.
  explicit TDetEventoCartaCorrecao(const std::string& arquivo);

  std::string xCondUso = kxCondUso;
  const std::string& Arquivo() const { return arquivo_; }
  // The file's text as read (empty when it could not be read).
  const std::string& Texto() const { return leitor_.Arquivo; }

  int TipoEvento() const override { return kEventoCartaCorrecao; }
  // A copy of the file's evCCeCTe element (its root, or the first evCCeCTe inside it) with
  // descEvento added as first child and xCondUso as last child when they are missing. Raises
  // "XML <file> eh invalido. Erro: <reason>" when the file could not be read.
  xmlNode* GerarNoDetalhe(xmlDoc* documento) const override;
  // The corrections in document order; none when the file holds no evCCeCTe.
  std::vector<TevCCeCTe> Correcoes() const;

 private:
  xmlNode* ElementoCorrecao() const;
  std::string arquivo_;
  TLeitor leitor_;
  std::string erro_;
};

class TDetEventoDesacordo : public TDetEvento {
 public:
  explicit TDetEventoDesacordo(const std::string& observacao) : xObs(observacao) {
    descEvento = "Prestacao do Servico em Desacordo";
  }
  std::string indDesacordoOper = "1";
  std::string xObs;
  int TipoEvento() const override { return kEventoDesacordo; }
  // evPrestDesacordo; the observation is element text, so no character of it can change the
  // element's structure.
  xmlNode* GerarNoDetalhe(xmlDoc* documento) const override;
};

// The events about the delivery of the cargo and the withdrawal of events: each element is built
// field by field from texts already in the layout's form (date-times with their zone, protocols
// of 15 digits, coordinates with six decimals); optional fields are left out when empty.
class TDetEventoCampos : public TDetEvento {
 public:
  // The CT-e's authorisation protocol, for the details that carry it.
  std::string nProt;
  virtual bool LevaProtocoloCTe() const { return true; }
  xmlNode* GerarNoDetalhe(xmlDoc* documento) const override;
  std::string ElementoValidado() const override { return Elemento(); }

 protected:
  // The element's name and its children after descEvento, in the schema's order.
  virtual std::string Elemento() const = 0;
  virtual std::vector<std::pair<std::string, std::string>> Campos() const = 0;
  // NF-e keys, each in its own infEntrega group after the fields.
  virtual const std::vector<std::string>* ChavesNFe() const { return nullptr; }
};

// Proof of delivery (evCECTe).
class TDetEventoComprovanteEntrega : public TDetEventoCampos {
 public:
  TDetEventoComprovanteEntrega() { descEvento = "Comprovante de Entrega do CT-e"; }
  std::string dhEntrega;
  std::string nDoc;
  std::string xNome;
  std::string latitude, longitude;
  std::string hashEntrega;
  std::string dhHashEntrega;
  std::vector<std::string> chNFe;
  int TipoEvento() const override { return kEventoComprovanteEntrega; }

 protected:
  std::string Elemento() const override { return "evCECTe"; }
  std::vector<std::pair<std::string, std::string>> Campos() const override;
  const std::vector<std::string>* ChavesNFe() const override { return &chNFe; }
};

// Failed delivery attempt (evIECTe).
class TDetEventoInsucessoEntrega : public TDetEventoCampos {
 public:
  TDetEventoInsucessoEntrega() { descEvento = "Insucesso na Entrega do CT-e"; }
  std::string dhTentativaEntrega;
  std::string nTentativa;   // three digits
  std::string tpMotivo;     // 1 to 4
  std::string xJustMotivo;  // only for reason 4
  std::string latitude, longitude;
  std::string hashTentativaEntrega;
  std::string dhHashTentativaEntrega;
  std::vector<std::string> chNFe;
  int TipoEvento() const override { return kEventoInsucessoEntrega; }

 protected:
  std::string Elemento() const override { return "evIECTe"; }
  std::vector<std::pair<std::string, std::string>> Campos() const override;
  const std::vector<std::string>* ChavesNFe() const override { return &chNFe; }
};

// Link of a payment created after the CT-e (evVincPgto, NT 2026.001).
class TDetEventoVinculoPagamento : public TDetEventoCampos {
 public:
  TDetEventoVinculoPagamento() { descEvento = "Vinculacao do Pagamento"; }
  TpgtoCI pgto;  // the one payment the event links
  int TipoEvento() const override { return kEventoVinculoPagamento; }
  xmlNode* GerarNoDetalhe(xmlDoc* documento) const override;

 protected:
  std::string Elemento() const override { return "evVincPgto"; }
  std::vector<std::pair<std::string, std::string>> Campos() const override {
    return {{"nProt", nProt}};
  }
};

// Withdrawal of a registered event by its protocol: the proof of delivery (evCancCECTe), the
// failed attempt (evCancIECTe), the taker's disagreement (evCancPrestDesacordo) or a payment link
// (evCancVincPgto).
class TDetEventoCancelamentoDeEvento : public TDetEventoCampos {
 public:
  // `tipo` is the cancelling event's type (110181, 110191, 610111 or 110301).
  explicit TDetEventoCancelamentoDeEvento(int tipo);
  std::string nProtCancelado;  // the protocol of the event withdrawn
  int TipoEvento() const override { return tipo_; }
  // The disagreement's withdrawal names only the event's protocol.
  bool LevaProtocoloCTe() const override { return tipo_ != kEventoCancDesacordo; }

 protected:
  std::string Elemento() const override;
  std::vector<std::pair<std::string, std::string>> Campos() const override;

 private:
  int tipo_;
};

// The prior event of a CT-e issued in contingency (EPEC, evEPECCTe): what the state's authority
// will find again in the CT-e when it arrives. Values are texts in the layout's form (two
// decimals, the date-time with its zone); vICMSST and IE are left out when empty.
class TDetEventoEPEC : public TDetEvento {
 public:
  TDetEventoEPEC() { descEvento = "EPEC"; }
  std::string xJust;
  std::string vICMS, vICMSST, vTPrest, vCarga;
  std::string toma;  // 0 sender, 1 dispatcher, 2 receiver, 3 recipient, 4 other
  std::string tomaUF, tomaCNPJ, tomaCPF, tomaIE;
  std::string modal, UFIni, UFFim;
  std::string tpCTe = "0";
  std::string dhEmi;
  int TipoEvento() const override { return kEventoEPEC; }
  xmlNode* GerarNoDetalhe(xmlDoc* documento) const override;
  std::string ElementoValidado() const override { return "evEPECCTe"; }
  int StatusDoRegistro() const override { return 136; }
};

// The recipient's manifestations: no command registers them, so they carry no element.
class TManifestacaoDestinatario : public TDetEvento {
 public:
  explicit TManifestacaoDestinatario(int tipo);
  int TipoEvento() const override { return tipo_; }
  xmlNode* GerarNoDetalhe(xmlDoc*) const override { return nullptr; }

 private:
  int tipo_;
};

}  // namespace zv
