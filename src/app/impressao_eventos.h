#pragma once
// The prints that follow a registered event: the DACTE reprinted as cancelled after a
// cancellation, the DACCe after a correction letter. They belong to the print commands.
#include <string>

#include "app/execucao.h"

namespace zv {

// Loads the CT-e XML file and renders its DACTE; with a cancellation protocol the DACTE shows
// the CT-e as cancelled. `resultado` is "OK-DACTe gerada com sucesso" on success; errors raise.
void ImprimirDACTeDoXML(TExecucao& ex, const std::string& caminhoXML,
                        const std::string& protocoloCancelamento, std::string& resultado);

// Renders the DACCe of a correction letter from its data file, the CT-e file and the event's
// answer file, opens it when configured and mails it to `destinatarios`; writes the
// "GERARDACCE" result line to `arquivoSaida` only with `gravarResultado` (a failed mail then
// follows its text). Returns the mail's failure, empty when it went out or was not due. Errors
// raise. The answer must register a correction letter for the CT-e of the file (and, when
// `sequencia` is above 0, with that sequence number): another answer is refused before anything
// is printed.
std::string GerarDACCe(TExecucao& ex, const std::string& arquivoSaida,
                       const std::string& arquivoDados, const std::string& arquivoCTe,
                       const std::string& arquivoRetorno, const std::string& destinatarios,
                       bool gravarResultado, int sequencia = 0);

}  // namespace zv
