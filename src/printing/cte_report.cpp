/*
 * Builds the CT-e report module. The constructor binds each named connection's open, column and
 * row handlers to member functions. Conexao lets the report engine find those connections by name,
 * ignoring case. ExecutarDACTe sets the PDF name, the logo and the protocol on the current
 * document, and then Renderizar loads the project and runs the engine with this module as the
 * connection source. Handlers call DocumentoAtual each time they run, so a document must be set
 * before executing.
 */
#include "printing/cte_report.h"

#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "printing/arquivos_pdf.h"
#include "printing/motor_relatorio.h"
#include "printing/projeto_relatorio.h"
#include "printing/qrcode.h"

namespace zv {

namespace {

using Manipulador = void (TdmCTeReport::*)(TConexaoPersonalizada&);

TConexaoPersonalizada::Manipulador Ligar(TdmCTeReport* modulo, Manipulador m) {
  // Each lambda captures the module pointer. Copying is deleted and the connections are members,
  // so the pointer lives exactly as long as the connections that hold it.
  return [modulo, m](TConexaoPersonalizada& c) { (modulo->*m)(c); };
}

}  // namespace

TdmCTeReport::TdmCTeReport()
    : rvccCTe_ide("rvccCTe_ide"),
      rvccCTe_emit("rvccCTe_emit"),
      rvccCTe_rem("rvccCTe_rem"),
      rvccCTe_dest("rvccCTe_dest"),
      rvccCTe_infGlobalizado("rvccCTe_infGlobalizado"),
      rvccCTe_rec_exp("rvccCTe_rec_exp"),
      rvccCTe_tom("rvccCTe_tom"),
      rvccCTe_infCarga("rvccCTe_infCarga"),
      rvccCTe_CompsServico("rvccCTe_CompsServico"),
      rvccCTe_infDocs("rvccCTe_infDocs"),
      rvccCTe_IBSCBS("rvccCTe_IBSCBS"),
      rvccCTe_obs("rvccCTe_obs"),
      rvccCTe_fluxo("rvccCTe_fluxo"),
      rvccCTe_evento("rvccCTe_evento"),
      rvccCTe_det("rvccCTe_det") {
  auto ligar = [this](TConexaoPersonalizada& c, Manipulador aoAbrir, Manipulador aoDeclarar,
                      Manipulador aoLer) {
    c.OnOpen = Ligar(this, aoAbrir);
    c.OnGetCols = Ligar(this, aoDeclarar);
    c.OnGetRow = Ligar(this, aoLer);
  };
  using M = TdmCTeReport;
  ligar(rvccCTe_ide, &M::rvccCTe_ideOpen, &M::rvccCTe_ideGetCols, &M::rvccCTe_ideGetRow);
  ligar(rvccCTe_emit, &M::rvccCTe_emitOpen, &M::rvccCTe_emitGetCols, &M::rvccCTe_emitGetRow);
  // rem, dest and evento reuse the open handler of emit, so a change there alters all four
  // connections.
  ligar(rvccCTe_rem, &M::rvccCTe_emitOpen, &M::rvccCTe_remGetCols, &M::rvccCTe_remGetRow);
  ligar(rvccCTe_dest, &M::rvccCTe_emitOpen, &M::rvccCTe_destGetCols, &M::rvccCTe_destGetRow);
  ligar(rvccCTe_infGlobalizado, &M::rvccCTe_infGlobalizadoOpen, &M::rvccCTe_infGlobalizadoGetCols,
        &M::rvccCTe_infGlobalizadoGetRow);
  ligar(rvccCTe_rec_exp, &M::rvccCTe_rec_expOpen, &M::rvccCTe_rec_expGetCols,
        &M::rvccCTe_rec_expGetRow);
  // tom reuses dest's column declaration, so rvccCTe_tomGetRow must write the same columns, in the
  // same order, as rvccCTe_destGetRow.
  ligar(rvccCTe_tom, &M::rvccCTe_tomOpen, &M::rvccCTe_destGetCols, &M::rvccCTe_tomGetRow);
  ligar(rvccCTe_infCarga, &M::rvccCTe_infCargaOpen, &M::rvccCTe_infCargaGetCols,
        &M::rvccCTe_infCargaGetRow);
  ligar(rvccCTe_CompsServico, &M::rvccCTe_CompsServicoOpen, &M::rvccCTe_CompsServicoGetCols,
        &M::rvccCTe_CompsServicoGetRow);
  ligar(rvccCTe_infDocs, &M::rvccCTe_infDocsOpen, &M::rvccCTe_infDocsGetCols,
        &M::rvccCTe_infDocsGetRow);
  ligar(rvccCTe_IBSCBS, &M::rvccCTe_IBSCBSOpen, &M::rvccCTe_IBSCBSGetCols,
        &M::rvccCTe_IBSCBSGetRow);
  ligar(rvccCTe_obs, &M::rvccCTe_obsOpen, &M::rvccCTe_obsGetCols, &M::rvccCTe_obsGetRow);
  ligar(rvccCTe_fluxo, &M::rvccCTe_fluxoOpen, &M::rvccCTe_fluxoGetCols, &M::rvccCTe_fluxoGetRow);
  ligar(rvccCTe_evento, &M::rvccCTe_emitOpen, &M::rvccCTe_eventoGetCols, &M::rvccCTe_eventoGetRow);
  ligar(rvccCTe_det, &M::rvccCTe_detOpen, &M::rvccCTe_detGetCols, &M::rvccCTe_detGetRow);
  DataModuleCreate();
}

void TdmCTeReport::DataModuleCreate() {
  ProtocoloCancelamento.clear();
}

TCTe& TdmCTeReport::DocumentoAtual() const {
  // DocumentoDACCe wins when both are set. When neither is set, every handler raises zv::Erro
  // instead of dereferencing null.
  TCTe* documento = DocumentoDACCe ? DocumentoDACCe : Documento;
  if (!documento) throw Erro("Nenhum CT-e informado para a impressão");
  return *documento;
}

TConexaoDados* TdmCTeReport::Conexao(std::string_view nome) {
  // This is a linear, case-insensitive search over the fifteen connections: "RVCCCTE_IDE" finds
  // rvccCTe_ide. An unknown name gives nullptr.
  for (TConexaoPersonalizada* c :
       {&rvccCTe_ide, &rvccCTe_emit, &rvccCTe_rem, &rvccCTe_dest, &rvccCTe_infGlobalizado,
        &rvccCTe_rec_exp, &rvccCTe_tom, &rvccCTe_infCarga, &rvccCTe_CompsServico, &rvccCTe_infDocs,
        &rvccCTe_IBSCBS, &rvccCTe_obs, &rvccCTe_fluxo, &rvccCTe_evento, &rvccCTe_det})
    if (IguaisSemCaixa(c->Nome(), nome)) return c;
  return nullptr;
}

TBitmap TdmCTeReport::GerarImagemQRCode(const std::string& texto) const {
  return zv::GerarImagemQRCode(texto);
}

bool TdmCTeReport::ExecutarDACTe(const std::string& projeto, const std::string& pastaPdf,
                                 const std::string& protocolo, const std::string& logotipo) {
  TCTe& cte = DocumentoAtual();
  // The PDF name comes from the folder, used as a prefix, and the Id of the document being
  // printed.
  ArquivoPDF = NomePdfDACTe(pastaPdf, cte.infCTe.ID);
  Logotipo = logotipo;
  // The protocol the report shows is the one given, whatever the document held; the date and
  // time of the document's own protocol go with it only when it is that protocol.
  if (!DataHoraAutorizacao.empty())
    cte.infProt.dhRecbto = DataHoraAutorizacao;
  else if (protocolo != cte.infProt.nProt)
    cte.infProt.dhRecbto.clear();
  // This writes into the caller's document, so the new nProt and any change to dhRecbto remain
  // after the print. For example, if the document holds protocol P with time T: passing P keeps T,
  // passing Q clears it, and a non-empty DataHoraAutorizacao replaces it either way.
  cte.infProt.nProt = protocolo;
  // The result is always true; every failure arrives as a zv::Erro from DocumentoAtual, Renderizar
  // or the engine.
  Renderizar(projeto, "rDACTe", cte.infCTe.ID);
  return true;
}

void TdmCTeReport::Renderizar(const std::string& projeto, std::string_view nome,
                              const std::string& idCTe) {
  // The document id names the PDF: it must not reach outside the PDF folder.
  if (TextoInseguroParaNome(idCTe))
    throw Erro("Identificação do documento inválida para nome de arquivo: " + idCTe);
  // The print works on its own snapshot of the project, read once.
  const TProjetoRelatorio relatorio = TProjetoRelatorio::Carregar(projeto, nome);
  // The engine reaches the connections by name through this module's Conexao.
  TMotorRelatorio::Executar(relatorio, nome, *this, ArquivoPDF);
}

}  // namespace zv
