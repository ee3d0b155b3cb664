#pragma once
// The event reception: the signed event goes to the authoriser of the configured state, whose
// answer is read and always kept as a file.
#include <memory>
#include <string>

#include "webservices/evento.h"
#include "webservices/evento_retorno.h"
#include "webservices/web_services_base.h"

namespace zv {

class TEventoWS : public TWebServicesBase {
 public:
  // `chave` is also the base of the answer file's name; it must not hold a folder separator or
  // "..".
  TEventoWS(IComponenteWS& componente, const std::string& chave, int nSeqEvento,
            std::unique_ptr<TEvento> evento);

  // True when the authority answers 135 (registered) about the key, event type and sequence
  // that were sent. Failures from the POST to the reading of
  // the answer are raised as "Erro ao executar WebService nfeRecepcaoEvento: " + the cause. The
  // answer is then written to the XML folder (registered and Salvar on) or the general folder,
  // as key-sequence[-type suffix]-eventoCTe.xml (the cancellation without suffix), and
  // EventoRetorno->NomeArqXML names that file; a failure to write it is ignored.
  bool Processar() override;
  // The same verdict once Processar ran.
  bool Registrado() const;

  // The processed event (procEventoCTe): the signed event followed by the answer's infEvento;
  // empty when the answer has none.
  std::string MontarProcEvento(const std::string& xmlAssinado, const std::string& resposta) const;

  std::string chCTe;
  int nSeqEvento;
  // Input: the signed event (TEvento::GerarAssinarSalvar).
  std::string XmlEvento;
  std::unique_ptr<TEvento> Evento;
  std::unique_ptr<TEventoRetorno> EventoRetorno = std::make_unique<TEventoRetorno>();
  // Why the answer does not belong to the request sent; empty when it does.
  std::string Divergencia;
  // Why the exchange failed when a subclass turns the failure into a false result.
  std::string Falha;

 protected:
  const TServicoSoap* Servico() const override;
  void MontarMensagem() override;
  void LerResposta() override;

 private:
  void SalvarResposta(bool registrado);
};

// The processed event of type `tpEvento` about `chave` that a situation answer (retConsSitCTe)
// carries, rebuilt as MontarProcEvento builds it; empty when the answer holds no such event.
std::string ProcEventoDaSituacao(const std::string& respostaSituacao, std::string_view tpEvento,
                                 std::string_view chave);

// The cancellation event: any failure, the exchange's included, is a false result, never an
// error, with the failure in Falha; the caller reads the outcome from EventoRetorno.
class TEventoCancelamento : public TEventoWS {
 public:
  using TEventoWS::TEventoWS;
  bool Processar() override;
};

}  // namespace zv
