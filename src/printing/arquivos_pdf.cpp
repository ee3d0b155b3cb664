#include "printing/arquivos_pdf.h"

#include <cstdlib>

#include "document/chave_acesso.h"
#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/processo_filho.h"
#include "platform/texto.h"

namespace zv {

std::string ChavePdf(std::string_view idCTe) {
  const std::string chave = ChaveDoId(idCTe);
  if (TextoInseguroParaNome(chave))
    throw Erro("Chave do CT-e inválida para nome de arquivo: " + chave);
  return chave;
}

std::string NomePdfDACTe(const std::string& pasta, std::string_view idCTe) {
  return pasta + ChavePdf(idCTe) + ".pdf";
}

std::string NomePdfDACCe(const std::string& pasta, std::string_view idCTe, int nSeqEvento) {
  return pasta + ChavePdf(idCTe) + "_CC" + std::to_string(nSeqEvento) + ".pdf";
}

pid_t AbrirArquivoPDF(const std::string& arquivo) {
  const char* configurado = std::getenv("ZEVUVAR_ABRIR_PDF");
  const std::string programa = configurado && *configurado ? configurado : "xdg-open";
  // A relative name that starts with "-" would be read as an option by the viewer.
  const std::string alvo = ComecaCom(arquivo, "-") ? "./" + arquivo : arquivo;
  return IniciarProcesso({programa, alvo});
}

pid_t AbrirPDF(const TAberturaPDF& abertura, bool verificarDocumento) {
  std::string pasta = abertura.PathSalvarPDF;
  if (!pasta.empty() && pasta.back() != SeparadorPasta()) pasta += SeparadorPasta();
  const std::string arquivo = NomePdfDACTe(pasta, abertura.IdCTe);
  if (abertura.AbrirPDFAuto != "S") return 0;
  if (verificarDocumento && (!ArquivoExiste(arquivo) || !abertura.Confirmada)) return 0;
  return AbrirArquivoPDF(arquivo);
}

}  // namespace zv
