#pragma once
// Names of the PDF files of the printed documents and the opening of a PDF with the desktop's
// viewer.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace zv {

// The 44-digit key of a CT-e Id: every "CTe" removed, in any letter case. Raises zv::Erro when
// the result could reach outside a folder (a folder separator or "..").
std::string ChavePdf(std::string_view idCTe);
// folder + key + ".pdf"; the folder is a prefix used exactly as configured.
std::string NomePdfDACTe(const std::string& pasta, std::string_view idCTe);
// folder + key + "_CC" + sequence + ".pdf".
std::string NomePdfDACCe(const std::string& pasta, std::string_view idCTe, int nSeqEvento);

// Starts the PDF viewer on a file without waiting for it: the program named by the environment
// variable ZEVUVAR_ABRIR_PDF, else xdg-open, run directly (never through a shell). Returns the
// viewer's process id, or 0 when it could not be started (a missing viewer is not an error).
// The viewer gets the environment without the certificate password or other secrets.
pid_t AbrirArquivoPDF(const std::string& arquivo);

// What decides whether the DACTE of the first document is opened after a print.
struct TAberturaPDF {
  std::string PathSalvarPDF;
  std::string AbrirPDFAuto;  // "S" opens (exact comparison)
  std::string IdCTe;         // infCTe.ID of the document
  bool Confirmada = false;   // the document was authorised
};

// Opens folder (with a final separator added when it lacks one) + key + ".pdf" when
// AbrirPDFAuto is "S"; with the document check, only when the file also exists and the document
// is authorised. Returns the viewer's process id, 0 when nothing was opened.
pid_t AbrirPDF(const TAberturaPDF& abertura, bool verificarDocumento);

}  // namespace zv
