#pragma once
// The simulated authority: reads one SOAP request of a service and answers it as an authority
// would, keeping what it authorises and registers in its data folder.
#include <libxml/tree.h>

#include <ctime>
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
  // The authority is down: the connection is dropped without an answer.
  bool semResposta = false;
};

class Contingencia;

class Autorizador {
 public:
  // The services answer for the homologation environment only (tpAmb 2).
  Autorizador(BaseSimulada& base, const ValidacaoXml& validacao)
      : base_(base), validacao_(validacao) {}

  Resposta Atender(const Requisicao& requisicao);
  // Outages and contingency authorities; none: every authority up, no SVC.
  void DefinirContingencia(Contingencia* c) { contingencia_ = c; }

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

  // Outages and contingency (contingencia.h): the status of a state that is down or served by an
  // SVC at this address (108, 113, 114), when it is such a state.
  bool StatusDeContingencia(const std::string& autoridade, const std::string& cUF, int& cStat,
                            std::string& xMotivo);
  // The reception of a CT-e of the state under the emission form at this address: raises
  // SemResposta when the state's own authority is down, rejects what the SVC refuses (513, 114,
  // 515, 516, 517, 586). Returns the protocol's authoriser type ("1", or "7"/"8" in an SVC).
  std::string ConferirRecepcaoContingencia(const std::string& autoridade, const std::string& cUF,
                                           const std::string& tpEmis, xmlNodePtr ide);
  // A number authorised in normal emission is not authorised again in an SVC (539).
  void ConferirNumeroNaSvc(const std::string& chave) const;
  // Situation queries and events of the key at this address: SemResposta when the state's own
  // authority is down; events the SVC does not take (530, 516).
  void ConferirForaDoAr(const std::string& autoridade, const std::string& chave,
                        const std::string& tpEvento = "");

  // EPEC (regras_epec.cpp). At the SVC: only the SVC takes it (653), for an EPEC key (680) of
  // this month or later (695), issued before now (212), of a number no CT-e has (638), from an
  // issuer without an EPEC older than 168 hours still without its CT-e (639).
  void ConferirEPEC(const std::string& autoridade, const std::string& chave, xmlNodePtr detalhe,
                    std::time_t agora) const;
  // At the state's authority: the QR code's signature of a contingency CT-e (853, 855; 854 for
  // the other forms); for tpEmis 4 the standing EPEC of the key (641) and the CT-e agreeing with
  // it (720, 642-645, 697, 756); any other form refused while an EPEC holds its number (640).
  void ConferirCTeDoEPEC(const std::string& chave, xmlNodePtr infCte,
                         const std::string& certificadoBase64) const;
  // The CT-e of an EPEC against its EPEC (720, 641, 642-645, 697, 756).
  void ConferirContraOEPEC(const std::string& chave, xmlNodePtr infCte) const;
  // The key of an EPEC registered for the number (UF, issuer, model, series, number); empty when
  // none.
  std::string EPECDaChaveNatural(const std::string& chave) const;

  Contingencia* contingencia_ = nullptr;
  BaseSimulada& base_;
  const ValidacaoXml& validacao_;
};

}  // namespace zv::sim
