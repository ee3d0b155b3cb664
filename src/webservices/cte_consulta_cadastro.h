#pragma once
// The taxpayer registry query (SOAP 1.1, messages entity-encoded in the envelope). The registry
// of a state lives at that state's authority: the query goes to the authority of its UF, whatever
// state the program is configured for.
#include <memory>
#include <string>

#include "platform/data_hora.h"
#include "webservices/ret_cons_cad.h"
#include "webservices/web_services_base.h"

namespace zv {

class TCTeConsultaCadastro : public TWebServicesBase {
 public:
  using TWebServicesBase::TWebServicesBase;
  // Always false: callers judge the outcome by cStat and xMotivo of the answer.
  bool Processar() override;

  // Inputs; when the answer's cStat is 111 (registration found) the answer's values replace
  // them.
  std::string UF;
  std::string IE;
  std::string CNPJ;
  std::string CPF;

  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  TDateTime dhCons = 0;
  std::unique_ptr<TRetConsCad> RetConsCad;

 protected:
  const TServicoSoap* Servico() const override;
  void MontarMensagem() override;
  std::string NomeArquivoPedido() override;
  std::string NomeArquivoResposta() override;
  void LerResposta() override;
  // The registry address of the authority of UF under the normal emission form (a contingency
  // authoriser keeps no registry). Raises zv::Erro naming the state when UF is not a state or
  // its authority offers no registry query in the configured environment.
  std::string Endereco(TServicoCTe servico) const override;
};

}  // namespace zv
