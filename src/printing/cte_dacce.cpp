/*
 * Checks, reads and exposes the input files of a correction-letter print. ValidarArquivos parses
 * each of the three files as XML. LerRetorno fills EventoRetorno from the answer file.
 * RelerCorrecoes replaces Correcao with a fresh parse of the data file.
 */
#include "printing/cte_dacce.h"

#include "platform/arquivos.h"
#include "security/xml_seguro.h"

namespace zv {

TCTeDACCe::TCTeDACCe(std::string arquivoDados, std::string arquivoCTe, std::string arquivoRetorno)
    : ArquivoDados(std::move(arquivoDados)),
      ArquivoCTe(std::move(arquivoCTe)),
      ArquivoRetorno(std::move(arquivoRetorno)) {}

bool TCTeDACCe::ValidarArquivos(std::string& mensagem) const {
  mensagem.clear();
  // The data and CT-e files are checked first, and their message carries no parser reason. The
  // answer file is read with an error output, so its message includes why it failed.
  for (const std::string* arquivo : {&ArquivoDados, &ArquivoCTe}) {
    if (!LerArquivoXml(*arquivo)) {
      mensagem = "XML " + *arquivo + " eh invalido!";
      return false;
    }
  }
  std::string erro;
  if (!LerArquivoXml(ArquivoRetorno, false, &erro)) {
    mensagem = "XML " + ArquivoRetorno + " eh invalido. Erro: " + erro;
    return false;
  }
  return true;
}

void TCTeDACCe::LerRetorno() {
  std::string texto;
  // An unreadable answer file leaves EventoRetorno as it was.
  if (TentarLerArquivo(ArquivoRetorno, texto)) EventoRetorno.InterpretarXml(texto);
}

std::string TCTeDACCe::TextoProtocolo() const {
  // Zero is what an answer without a registered event leaves: there is no protocol to show.
  return EventoRetorno.nProt > 0 ? std::to_string(EventoRetorno.nProt) : std::string();
}

std::vector<TevCCeCTe> TCTeDACCe::RelerCorrecoes() {
  Correcao = std::make_unique<TDetEventoCartaCorrecao>(ArquivoDados);
  return Correcao->Correcoes();
}

}  // namespace zv
