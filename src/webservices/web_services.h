#pragma once
// The component's web-service aggregate: one object per service, reused by every call, and the
// send operation that turns a duplicate submission into the protocol found by a situation query.
#include <memory>

#include "webservices/conferencia_retorno.h"
#include "webservices/cte_cancelamento.h"
#include "webservices/cte_consulta.h"
#include "webservices/cte_consulta_cadastro.h"
#include "webservices/cte_inutilizacao.h"
#include "webservices/cte_recepcao.h"
#include "webservices/cte_ret_recepcao.h"
#include "webservices/cte_status_servico.h"
#include "webservices/evento_ws.h"
#include "webservices/web_services_base.h"

namespace zv {

class TWebServices : public TWebServicesBase {
 public:
  explicit TWebServices(IComponenteWS& componente);
  ~TWebServices() override;

  // Sends the first document of the collection with the lot number. True when it was
  // authorised, directly or, for a duplicate submission, as the situation query finds it, with
  // a protocol of this very document (key, signed content, environment; Recepcao->
  // ProtocoloAutorizacao then holds it); any other outcome raises with the reason.
  bool Enviar(int lote);

  // Held through pointers so that the services keep their address for the component's life.
  std::unique_ptr<TCTeStatusServico> StatusServico;
  std::unique_ptr<TCTeConsultaCadastro> ConsultaCadastro;
  std::unique_ptr<TCTeConsulta> Consulta;
  std::unique_ptr<TCTeCancelamento> Cancelamento;
  std::unique_ptr<TCTeInutilizacao> Inutilizacao;
  std::unique_ptr<TCTeRecepcao> Recepcao;
  std::unique_ptr<TCteRetRecepcao> RetRecepcao;
  // The current event call: the command flows create it, and it is kept until the next one.
  std::unique_ptr<TEventoWS> EnvEvento;

 private:
  TProtocoloEsperado Esperado(const IConhecimentoWS& documento) const;
};

}  // namespace zv
