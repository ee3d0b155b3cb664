#include "app/fluxos.h"
#include "app/linha_log.h"

namespace zv {

void ExecutarVersao(TExecucao&) {
  GravarLinhaLog("", "VERSAO", "", "4.0.2", "", "", "", 0);
}

}  // namespace zv
