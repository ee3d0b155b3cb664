#pragma once
// What the emission keeps in the journal of pending CT-e: the record written before the CT-e
// leaves, the number rule of contingency, and the record cleared by the final answer.
#include <string>

#include "app/execucao.h"
#include "component/diario_pendentes.h"

namespace zv {

// The journal of the run's settings: "pendentes" in the folder of the stored files.
TDiarioPendentes DiarioDaExecucao(const TExecucao& ex);

// Before the CT-e is sent. A contingency CT-e whose number was sent in normal emission and is
// still pending is refused (the rules forbid reusing it); a pending normal CT-e of the same
// freight is marked as carried again by this one. Then the CT-e is recorded as pending.
// `situacao` is kSituacaoEnviado, or kSituacaoEPEC for a CT-e whose EPEC is about to be
// registered (the CT-e itself still to be sent).
void RegistrarAntesDoEnvio(const TDiarioPendentes& diario, const Conhecimento& item,
                           const std::string& situacao = kSituacaoEnviado);

// The line's note when other CT-e are pending (empty when none).
std::string AvisoDePendentes(const TDiarioPendentes& diario, const std::string& chaveAtual);

}  // namespace zv
