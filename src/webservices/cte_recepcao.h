#pragma once
// The synchronous CT-e reception: the first document of the collection, compressed and encoded,
// goes to the authoriser, which answers at once with the protocol or a rejection.
#include <memory>
#include <string>

#include "platform/data_hora.h"
#include "webservices/campos_retorno.h"
#include "webservices/ret_env_cte.h"
#include "webservices/web_services_base.h"

namespace zv {

class TCTeConsulta;

class TCTeRecepcao : public TWebServicesBase, public TCamposRetorno {
 public:
  using TWebServicesBase::TWebServicesBase;
  // True when the authority answers 100 (authorised). Failures of the exchange are raised as
  // "WebService CRetorno de Recepção:" + the cause.
  bool Processar() override;
  // Rebuilds the reception answer from a situation query that has run (null: an empty answer),
  // so that the processed file can be written from it.
  void ResultadoDaConsulta(const TCTeConsulta* consulta);

  // Input: the lot number, used only in the response file name.
  int Lote = 0;

  std::string Protocolo;
  std::string Recibo;
  TDateTime dhRecbto = 0;
  int TMed = 0;
  std::unique_ptr<TretEnvCTe> RetEnvCTe;
  // The protocol accepted for the document sent (TWebServices::Enviar), from the reception or
  // from the situation query of a duplicate; not present until one was accepted.
  TInfProt ProtocoloAutorizacao;

 protected:
  const TServicoSoap* Servico() const override;
  void MontarMensagem() override;
  std::string NomeArquivoPedido() override;
  std::string NomeArquivoResposta() override;
  void LerResposta() override;
};

}  // namespace zv
