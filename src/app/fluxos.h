#pragma once
// The flow of each command word that needs the configuration. Each takes the run state, whose
// argumentos hold the positional arguments.
#include "app/execucao.h"

namespace zv {

void ExecutarVersao(TExecucao& execucao);
void ExecutarStatus(TExecucao& execucao);
void ExecutarConsultarCadastro(TExecucao& execucao);
void ExecutarConsultarCT(TExecucao& execucao);
void ExecutarCancelarCT(TExecucao& execucao);
void ExecutarInutilizarCT(TExecucao& execucao);
void ExecutarEmitirCT(TExecucao& execucao);
void ExecutarGerarDACTE(TExecucao& execucao);
void ExecutarEmitirCC(TExecucao& execucao);
void ExecutarGerarDACCE(TExecucao& execucao);
void ExecutarCIOT(TExecucao& execucao);
void ExecutarDesacordo(TExecucao& execucao);
void ExecutarEntrega(TExecucao& execucao);
void ExecutarInsucesso(TExecucao& execucao);
void ExecutarCancEntrega(TExecucao& execucao);
void ExecutarCancInsucesso(TExecucao& execucao);
void ExecutarCancDesacordo(TExecucao& execucao);
// "/PENDENTES": lists the CT-e still waiting for a final answer and settles each.
void ExecutarPendentes(TExecucao& execucao);
void ExecutarVincularPgto(TExecucao& execucao);
void ExecutarCancVinculoPgto(TExecucao& execucao);

// Raises the certificate's message when it cannot be used (expired, not found).
void VerificarValidadeCertificado(TExecucao& execucao);

}  // namespace zv
