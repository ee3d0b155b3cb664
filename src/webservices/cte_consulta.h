#pragma once
// The situation query of one CT-e by its access key.
#include <memory>
#include <string>

#include "webservices/campos_retorno.h"
#include "webservices/ret_cons_sit_cte.h"
#include "webservices/web_services_base.h"

namespace zv {

class TCteRetRecepcao;

class TCTeConsulta : public TWebServicesBase, public TCamposRetorno {
 public:
  // `retRecepcao`, when given, receives the answer's protocols after every query.
  explicit TCTeConsulta(IComponenteWS& componente, TCteRetRecepcao* retRecepcao = nullptr);
  // True when cStat is 100, 101 or 110, or 135 for a cancellation event.
  bool Processar() override;

  // Input: the access key (the 44 digits), also the base of the file names.
  std::string chCTe;

  std::string tpEvento;
  std::string Protocolo;  // the authorisation protocol number
  std::unique_ptr<TRetConsSitCTe> RetConsSitCTe;

 protected:
  const TServicoSoap* Servico() const override;
  void MontarMensagem() override;
  std::string NomeArquivoPedido() override;
  std::string NomeArquivoResposta() override;
  void LerResposta() override;

 private:
  TCteRetRecepcao* retRecepcao_;
};

}  // namespace zv
