// Flows that are not available in this build yet: they report so through the result line.
#include "app/fluxos.h"
#include "platform/erro.h"

namespace zv {

namespace {
[[noreturn]] void Indisponivel() { throw Erro("ERR-Comando ainda nao disponivel nesta versao"); }
}  // namespace

// clang-format off
void ExecutarCancelarCT(TExecucao&) { Indisponivel(); }
void ExecutarInutilizarCT(TExecucao&) { Indisponivel(); }
void ExecutarGerarDACTE(TExecucao&) { Indisponivel(); }
void ExecutarEmitirCC(TExecucao&) { Indisponivel(); }
void ExecutarGerarDACCE(TExecucao&) { Indisponivel(); }
void ExecutarCIOT(TExecucao&) { Indisponivel(); }
void ExecutarDesacordo(TExecucao&) { Indisponivel(); }
// clang-format on

}  // namespace zv
