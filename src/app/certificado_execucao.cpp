#include "app/fluxos.h"
#include "security/validade_certificado.h"

namespace zv {

void VerificarValidadeCertificado(TExecucao& ex) {
  const TCertificadosConf& conf = ex.componente->Configuracoes.Certificados;
  VerificarValidadeCertificado([&conf] { return conf.Certificado(); });
}

}  // namespace zv
