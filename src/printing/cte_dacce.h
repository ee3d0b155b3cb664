#pragma once
// The correction letter being printed (DACCe): its three input files (the letter's data, the
// CT-e it corrects and the authority's answer to the event), the check that they are XML, and
// the answer and corrections the report reads. The corrected CT-e is the data module's
// DocumentoDACCe.
#include <memory>
#include <string>
#include <vector>

#include "webservices/evento_detalhe.h"
#include "webservices/evento_retorno.h"

namespace zv {

class TCTeDACCe {
 public:
  TCTeDACCe(std::string arquivoDados, std::string arquivoCTe, std::string arquivoRetorno);

  const std::string ArquivoDados;    // DADOS_CC.XML
  const std::string ArquivoCTe;      // CTE.XML
  const std::string ArquivoRetorno;  // DIST_CC.XML

  TEventoRetorno EventoRetorno;
  // The letter's corrections, built by the caller from ArquivoDados.
  std::unique_ptr<TDetEventoCartaCorrecao> Correcao;

  // True when the three files are well-formed XML; otherwise false with the reason of the first
  // that is not.
  bool ValidarArquivos(std::string& mensagem) const;
  // Reads the event's answer from ArquivoRetorno.
  void LerRetorno();
  // The event's protocol number in decimal; empty when the answer holds none.
  std::string TextoProtocolo() const;
  // Reads ArquivoDados again into a new Correcao and returns its corrections in file order.
  std::vector<TevCCeCTe> RelerCorrecoes();
};

}  // namespace zv
