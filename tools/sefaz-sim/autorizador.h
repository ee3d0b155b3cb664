#pragma once
// The simulated authority: reads one SOAP request of a service and answers it as an authority
// would, keeping what it authorises and registers in its data folder.
#include <libxml/tree.h>

#include <string>

#include "base_simulada.h"
#include "servicos.h"
#include "validacao_xml.h"

namespace zv::sim {

struct Requisicao {
  Destino destino;
  std::string tipoConteudo;  // Content-Type header
  std::string acaoSoap;      // SOAPAction header, when sent
  std::string corpo;
  std::string cnpjCliente;  // from the client certificate
  int rejeicaoForcada = 0;  // a status code to answer with, from the failure switches
};

struct Resposta {
  int status = 200;
  std::string tipoConteudo;
  std::string corpo;
};

class Autorizador {
 public:
  // The services answer for the homologation environment only (tpAmb 2).
  Autorizador(BaseSimulada& base, const ValidacaoXml& validacao)
      : base_(base), validacao_(validacao) {}

  Resposta Atender(const Requisicao& requisicao);

 private:
  // Each service turns its data message into the result XML.
  std::string Status(const Requisicao& r, xmlNodePtr dados);
  std::string Recepcao(const Requisicao& r, xmlNodePtr dados);
  std::string Consulta(const Requisicao& r, xmlNodePtr dados);
  std::string Evento(const Requisicao& r, xmlNodePtr dados);
  std::string Cadastro(const Requisicao& r, xmlNodePtr dados);

  // Rejects (298, 290 or 297) unless the signature is valid and signs the element `id`.
  void ConferirAssinatura(const std::string& xml, const std::string& id) const;
  // The rules of the CT-e's situation and of its earlier events for a new event: a cancelled
  // CT-e (218), the CT-e's protocol (222), the event a cancellation names (866) and who may
  // withdraw a disagreement (755), the delivery's and its hash's moments between the CT-e's issue
  // and now (872, 873), a second standing proof of delivery (870).
  void ConferirSituacao(const std::string& chave, const std::string& tpEvento,
                        const std::string& autor, xmlNodePtr detalhe) const;

  BaseSimulada& base_;
  const ValidacaoXml& validacao_;
};

}  // namespace zv::sim
