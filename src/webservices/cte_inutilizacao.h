#pragma once
// The voiding of a range of CT-e numbers. No authority address exists for it in the endpoint
// table, so the call fails in the transport.
#include <string>

#include "platform/data_hora.h"
#include "webservices/campos_retorno.h"
#include "webservices/web_services_base.h"

namespace zv {

class TCTeInutilizacao : public TWebServicesBase, public TCamposRetorno {
 public:
  using TWebServicesBase::TWebServicesBase;
  // Signs the request and posts it. True when cStat is 102. Raises "Falha ao assinar
  // Inutilização do CT-e" and the transport's errors.
  bool Processar() override;

  // Stores the justification cleaned (single spaces, XML characters as entities, no accents).
  // Raises when it is blank or shorter than 15 characters once cleaned.
  void DefinirJustificativa(const std::string& texto);
  const std::string& Justificativa() const { return justificativa_; }

  // Inputs. ID is used only in the file names.
  std::string ID;
  std::string CNPJ;
  int Modelo = 0;
  int Serie = 0;
  int Ano = 0;
  int NumeroInicial = 0;
  int NumeroFinal = 0;

  TDateTime dhRecbto = 0;
  std::string Protocolo;

 protected:
  const TServicoSoap* Servico() const override;
  void MontarMensagem() override;
  std::string NomeArquivoPedido() override;
  std::string NomeArquivoResposta() override;
  void LerResposta() override;

 private:
  std::string justificativa_;
};

// The cleaning of DefinirJustificativa.
std::string LimparJustificativaInutilizacao(const std::string& texto);

}  // namespace zv
