#pragma once
// One event about an authorised CT-e (eventoCTe): its information, its detail, the unsigned XML,
// and the signed file kept in the event folder.
#include <memory>
#include <string>

#include "platform/data_hora.h"
#include "security/certificado.h"
#include "webservices/evento_detalhe.h"

namespace zv {

// "AAAA-MM-DDThh:mm:ss" + the zone suffix: how the event layout writes a date-time.
std::string DataHoraEvento(TDateTime instante, const std::string& TZD);

class TInfEvento {
 public:
  int cOrgao = 0;
  int tpAmb = 2;        // 1 production, 2 homologation
  std::string CNPJCPF;  // digits of the author's document
  std::string chCTe;
  TDateTime dhEvento = Agora();
  std::string TZD;  // appended to dhEvento, e.g. "-03:00"
  int tpEvento = kEventoCartaCorrecao;
  int nSeqEvento = 1;
  std::unique_ptr<TDetEvento> Detalhe;

  // chCTe := key; cOrgao := its first two digits (43 when they are not a number); author :=
  // key characters 7 to 20.
  void DefinirChave(const std::string& chave);
  void DefinirDocumento(const std::string& documento);
  // Stores the detail; its type becomes the event's type.
  void DefinirDetalhe(std::unique_ptr<TDetEvento> detalhe);
  // Stores the type; a cancellation or a manifestation gets its (empty) detail.
  void DefinirTipo(int tipo);
  void DefinirAmbiente(bool homologacao) { tpAmb = homologacao ? 2 : 1; }
  // "ID" + type (6 digits) + key + sequence (3 digits).
  std::string IdDoEvento() const;
};

// What names the files of an event type: "-CC", "-Can", "-desacordo"; empty for types without
// files of their own.
std::string SufixoDoEvento(int tpEvento);

class TEvento {
 public:
  explicit TEvento(CertificadoPtr certificado);

  double versao = 4.0;
  TInfEvento InfEvento;

  // Folders are kept trimmed and with a final separator (unless empty).
  void DefinirPastaEvento(const std::string& pasta);
  void DefinirPastaXML(const std::string& pasta);
  const std::string& PastaEvento() const { return pastaEvento_; }
  const std::string& PastaXML() const { return pastaXML_; }

  // The unsigned eventoCTe on one line, without XML declaration.
  std::string GerarXmlEvento() const;
  // Signs the event and writes it to the event folder (an earlier file of the same name is
  // moved aside first). Raises "Falha ao assinar Carta de Correcao Eletronica " + reason when
  // signing fails, and when the key cannot be part of a file name. A detail with a schema of its
  // own is checked against it before signing, and the signed event against eventoCTe_v4.00.xsd;
  // a refusal raises "Evento rejeitado pelo schema " + file + ": " + reasons.
  void GerarAssinarSalvar(std::string& xmlAssinado);
  // The signed file's name: key + "-" + sequence + "-CC.xml" / "-Can.xml" / "-desacordo.xml" /
  // "-canc-desacordo.xml" / "-entrega.xml" / "-canc-entrega.xml" / "-insucesso.xml" /
  // "-canc-insucesso.xml" / "-epec.xml"; empty for other types.
  std::string NomeArquivoEvento() const;
  // The signed text of the last GerarAssinarSalvar.
  const std::string& XmlAssinado() const { return xmlAssinado_; }

 private:
  CertificadoPtr certificado_;
  std::string pastaEvento_, pastaXML_;
  std::string xmlAssinado_;
};

}  // namespace zv
