/*
 * Checks that the certificate set in the configuration is valid at the local time of the run's
 * clock.
 */
#include "app/fluxos.h"
#include "platform/relogio.h"
#include "security/validade_certificado.h"

namespace zv {

void VerificarValidadeCertificado(TExecucao& ex) {
  const TCertificadosConf& conf = ex.componente->Configuracoes.Certificados;
  VerificarValidadeCertificado([&conf] { return conf.Certificado(); }, AgoraLocal(ex.Relogio));
}

}  // namespace zv
