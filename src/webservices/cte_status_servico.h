#pragma once
// The service status query of the authoriser that serves the configured state.
#include <string>

#include "platform/data_hora.h"
#include "webservices/campos_retorno.h"
#include "webservices/web_services_base.h"

namespace zv {

class TCTeStatusServico : public TWebServicesBase, public TCamposRetorno {
 public:
  using TWebServicesBase::TWebServicesBase;
  // True when the authority answers 107 (service running). Failures of the exchange are raised
  // as "WebService Consulta Status serviço:" + the cause.
  bool Processar() override;

  TDateTime dhRecbto = 0;
  int TMed = 0;
  TDateTime dhRetorno = 0;
  std::string xObs;

 protected:
  const TServicoSoap* Servico() const override;
  void MontarMensagem() override;
  std::string NomeArquivoPedido() override;
  std::string NomeArquivoResposta() override;
  void LerResposta() override;
};

}  // namespace zv
