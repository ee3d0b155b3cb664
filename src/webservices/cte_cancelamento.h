#pragma once
// The legacy cancellation request. No authority offers it any more (the endpoint table has no
// address for it), so the call fails in the transport; cancellation goes through the event.
#include <string>

#include "platform/data_hora.h"
#include "webservices/campos_retorno.h"
#include "webservices/web_services_base.h"

namespace zv {

class TCTeCancelamento : public TWebServicesBase, public TCamposRetorno {
 public:
  using TWebServicesBase::TWebServicesBase;
  // Signs and validates the request, then posts it. True when cStat is 101 or 135. Raises
  // "Falha ao assinar Cancelamento de CT-e" / "Falha na validação dos dados do cancelamento"
  // and the transport's errors.
  bool Processar() override;

  // Inputs: the key (also the base of the file names), the authorisation protocol, the reason.
  std::string chCTe;
  std::string Protocolo;
  std::string xJust;

  TDateTime dhRecbto = 0;
  std::string ProtocoloCancelamento;

 protected:
  const TServicoSoap* Servico() const override;
  void MontarMensagem() override;
  std::string NomeArquivoPedido() override;
  std::string NomeArquivoResposta() override;
  void LerResposta() override;
};

}  // namespace zv
