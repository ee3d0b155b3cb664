#pragma once
// The report data module of the printed CT-e (DACTE) and of the printed correction letter
// (DACCe): it holds the data connections the report project reads by name, fills them from the
// document it is given, and renders the report "rDACTe" or "rDACCe" to a PDF with the report
// engine.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "document/cte.h"
#include "printing/bitmap.h"
#include "printing/conexao_dados.h"
#include "printing/cte_dacce.h"

namespace zv {

class TdmCTeReport : public TFonteConexoes {
 public:
  TdmCTeReport();
  TdmCTeReport(const TdmCTeReport&) = delete;
  TdmCTeReport& operator=(const TdmCTeReport&) = delete;

  // The document printed as DACTE, not owned. ExecutarDACTe writes the protocol into its
  // infProt.nProt, and the date and time of the authorisation into its infProt.dhRecbto.
  TCTe* Documento = nullptr;
  // The corrected CT-e while a correction letter is printed, not owned; the connections read it
  // instead of Documento when it is set.
  TCTe* DocumentoDACCe = nullptr;
  // The correction letter being printed, not owned; null while a DACTE is printed.
  TCTeDACCe* DACCe = nullptr;
  // Full name of the PDF written by the last execution.
  std::string ArquivoPDF;
  // Path of the issuer's logo image handed to the report.
  std::string Logotipo;
  // When not empty the DACTE is printed as cancelled; kept for later executions.
  std::string ProtocoloCancelamento;
  // The date and time of the authorisation printed after the protocol number, as the protocol
  // gives it ("AAAA-MM-DDThh:mm:ss" and zone). When empty, the document's own infProt.dhRecbto
  // is printed if the protocol given is the document's own; kept for later executions.
  std::string DataHoraAutorizacao;
  // The proof of delivery of the CT-e: its protocol and the delivery's date-time as the event
  // gives it ("AAAA-MM-DDThh:mm:ss" and zone). Shown among the observations when the protocol
  // is set; kept for later executions.
  std::string ProtocoloEntrega;
  std::string DataHoraEntrega;
  // The payment links that stand (protocol and transaction of each), noted in the observations.
  std::vector<std::pair<std::string, std::string>> VinculosPagamento;

  // Renders "rDACTe" of the project file for Documento into pastaPdf + key + ".pdf" (the folder
  // used as a prefix exactly as given), from the project as read once at the start.
  // Errors of the project, the report or the connections raise zv::Erro.
  bool ExecutarDACTe(const std::string& projeto, const std::string& pastaPdf,
                     const std::string& protocolo, const std::string& logotipo);

  // Renders "rDACCe" of the project file for the letter DACCe of DocumentoDACCe into
  // pastaPdf + key + "_CC" + sequence + ".pdf", as ExecutarDACTe does; the CT-e's protocol is
  // left as it is.
  bool ExecutarDACCe(const std::string& projeto, const std::string& pastaPdf,
                     const std::string& logotipo);

  // The bitmap of the QR code of a text.
  TBitmap GerarImagemQRCode(const std::string& texto) const;

  // The document every connection reads: DocumentoDACCe when set, else Documento.
  TCTe& DocumentoAtual() const;

  TConexaoDados* Conexao(std::string_view nome) override;

  TConexaoPersonalizada rvccCTe_ide;
  TConexaoPersonalizada rvccCTe_emit;
  TConexaoPersonalizada rvccCTe_rem;
  TConexaoPersonalizada rvccCTe_dest;
  TConexaoPersonalizada rvccCTe_infGlobalizado;
  TConexaoPersonalizada rvccCTe_rec_exp;
  TConexaoPersonalizada rvccCTe_tom;
  TConexaoPersonalizada rvccCTe_infCarga;
  TConexaoPersonalizada rvccCTe_CompsServico;
  TConexaoPersonalizada rvccCTe_infDocs;
  TConexaoPersonalizada rvccCTe_IBSCBS;
  TConexaoPersonalizada rvccCTe_obs;
  TConexaoPersonalizada rvccCTe_fluxo;
  TConexaoPersonalizada rvccCTe_evento;
  TConexaoPersonalizada rvccCTe_det;

 private:
  void DataModuleCreate();
  // Renders report `nome` of `projeto`, read once into memory, into ArquivoPDF.
  void Renderizar(const std::string& projeto, std::string_view nome, const std::string& idCTe);

  // Identification.
  void rvccCTe_ideOpen(TConexaoPersonalizada& c);
  void rvccCTe_ideGetCols(TConexaoPersonalizada& c);
  void rvccCTe_ideGetRow(TConexaoPersonalizada& c);
  std::string BannerAmbiente() const;
  std::string MarcaAmbiente() const;
  std::string Observacoes() const;

  // Parties.
  void rvccCTe_emitOpen(TConexaoPersonalizada& c);
  void rvccCTe_emitGetCols(TConexaoPersonalizada& c);
  void rvccCTe_emitGetRow(TConexaoPersonalizada& c);
  void rvccCTe_remGetCols(TConexaoPersonalizada& c);
  void rvccCTe_remGetRow(TConexaoPersonalizada& c);
  void rvccCTe_destGetCols(TConexaoPersonalizada& c);
  void rvccCTe_destGetRow(TConexaoPersonalizada& c);
  void rvccCTe_tomOpen(TConexaoPersonalizada& c);
  void rvccCTe_tomGetRow(TConexaoPersonalizada& c);
  void rvccCTe_rec_expOpen(TConexaoPersonalizada& c);
  void rvccCTe_rec_expGetCols(TConexaoPersonalizada& c);
  void rvccCTe_rec_expGetRow(TConexaoPersonalizada& c);

  // Values, cargo and documents.
  void rvccCTe_infGlobalizadoOpen(TConexaoPersonalizada& c);
  void rvccCTe_infGlobalizadoGetCols(TConexaoPersonalizada& c);
  void rvccCTe_infGlobalizadoGetRow(TConexaoPersonalizada& c);
  void rvccCTe_infCargaOpen(TConexaoPersonalizada& c);
  void rvccCTe_infCargaGetCols(TConexaoPersonalizada& c);
  void rvccCTe_infCargaGetRow(TConexaoPersonalizada& c);
  void rvccCTe_CompsServicoOpen(TConexaoPersonalizada& c);
  void rvccCTe_CompsServicoGetCols(TConexaoPersonalizada& c);
  void rvccCTe_CompsServicoGetRow(TConexaoPersonalizada& c);
  void rvccCTe_infDocsOpen(TConexaoPersonalizada& c);
  void rvccCTe_infDocsGetCols(TConexaoPersonalizada& c);
  void rvccCTe_infDocsGetRow(TConexaoPersonalizada& c);
  // IBS and CBS: one row when the CT-e carries the group.
  void rvccCTe_IBSCBSOpen(TConexaoPersonalizada& c);
  void rvccCTe_IBSCBSGetCols(TConexaoPersonalizada& c);
  void rvccCTe_IBSCBSGetRow(TConexaoPersonalizada& c);

  // The rows of the documents table, made by its open handler: the carried documents, the
  // complemented CT-e and the previous documents of a redispatch or subcontracting.
  std::vector<std::array<std::string, 3>> documentos_;

  // Remarks: the general observations as printed lines, the remarks for the taxpayer and for the
  // tax authority.
  void rvccCTe_obsOpen(TConexaoPersonalizada& c);
  void rvccCTe_obsGetCols(TConexaoPersonalizada& c);
  void rvccCTe_obsGetRow(TConexaoPersonalizada& c);
  std::string ObservacoesDoContribuinte() const;
  std::string ObservacoesDoFisco() const;
  std::vector<std::string> linhasObservacoes_;

  // The expected flow of the cargo: origin, passages and destination; one row when the CT-e
  // carries the group.
  void rvccCTe_fluxoOpen(TConexaoPersonalizada& c);
  void rvccCTe_fluxoGetCols(TConexaoPersonalizada& c);
  void rvccCTe_fluxoGetRow(TConexaoPersonalizada& c);

  // Correction letter.
  void rvccCTe_eventoGetCols(TConexaoPersonalizada& c);
  void rvccCTe_eventoGetRow(TConexaoPersonalizada& c);
  void rvccCTe_detOpen(TConexaoPersonalizada& c);
  void rvccCTe_detGetCols(TConexaoPersonalizada& c);
  void rvccCTe_detGetRow(TConexaoPersonalizada& c);
  // The corrections the open handler of rvccCTe_det read.
  std::vector<TevCCeCTe> correcoes_;
};

}  // namespace zv
