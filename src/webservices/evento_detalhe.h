#pragma once
// What an event says about the CT-e, one class per event type: the cancellation, the correction
// letter (whose corrections come from a file written by the calling system), the taker's
// disagreement with the service and the recipient's manifestations.
#include <libxml/tree.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/leitor.h"

namespace zv {

inline constexpr int kEventoCartaCorrecao = 110110;
inline constexpr int kEventoCancelamento = 110111;
inline constexpr int kEventoDesacordo = 610110;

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
