/*
 * Implements the send flow over the per-service objects. Enviar runs the reception and checks that
 * an authorisation's protocol belongs to the document sent. On a duplicate submission it asks the
 * situation query, checks that protocol the same way, and copies the query's outcome into the
 * receipt-result and reception objects, so callers find one result wherever they look.
 */
#include "webservices/web_services.h"

#include "platform/erro.h"
#include "platform/texto.h"
#include "webservices/conferencia_retorno.h"

namespace zv {

namespace {
constexpr int kAutorizado = 100;
constexpr int kDuplicidade = 204;

// The authority's reason; an answer that could not be read has none, and an error without a
// message would tell the caller nothing.
std::string Motivo(int cStat, const std::string& xMotivo, const char* servico) {
  // Used when the answer has no reason, giving for example "Resposta sem motivo do WebService de
  // recepção (cStat 0)".
  if (!xMotivo.empty()) return xMotivo;
  return std::string("Resposta sem motivo do WebService de ") + servico + " (cStat " +
         std::to_string(cStat) + ")";
}
}  // namespace

// Consulta is built in the body, after RetRecepcao already exists, because it keeps RetRecepcao's
// pointer.
TWebServices::TWebServices(IComponenteWS& componente)
    : TWebServicesBase(componente),
      StatusServico(std::make_unique<TCTeStatusServico>(componente)),
      ConsultaCadastro(std::make_unique<TCTeConsultaCadastro>(componente)),
      Cancelamento(std::make_unique<TCTeCancelamento>(componente)),
      Inutilizacao(std::make_unique<TCTeInutilizacao>(componente)),
      Recepcao(std::make_unique<TCTeRecepcao>(componente)),
      RetRecepcao(std::make_unique<TCteRetRecepcao>(componente)) {
  // The situation query hands its protocols to the receipt-result service.
  Consulta = std::make_unique<TCTeConsulta>(componente, RetRecepcao.get());
}

TWebServices::~TWebServices() {
  // Freed in the order they were created.
  StatusServico.reset();
  ConsultaCadastro.reset();
  Consulta.reset();
  Cancelamento.reset();
  Inutilizacao.reset();
  Recepcao.reset();
  RetRecepcao.reset();
  EnvEvento.reset();
}

TProtocoloEsperado TWebServices::Esperado(const IConhecimentoWS& documento) const {
  // The expected protocol comes from the document's Id, its XML and the configured environment
  // code.
  return EsperadoDoCTe(documento.Id(), documento.XML(), FConfiguracoes.AmbienteCodigo());
}

bool TWebServices::Enviar(int lote) {
  IConhecimentosWS& documentos = FComponente.ConhecimentosWS();
  // The reception follows the emission form written in the CT-e.
  try {
    // Reads the form from the first document. Any failure while reading it is swallowed, leaving
    // the configured form in use.
    if (documentos.Count() > 0) FConfiguracoes.SetFormaEmissao(documentos.Item(0).tpEmis());
  } catch (...) {
  }

  Recepcao->Lote = lote;
  const bool autorizado = Recepcao->Processar();
  // With no document there is nothing to check a protocol against, so only the reception's own
  // verdict counts.
  if (documentos.Count() == 0) {
    if (autorizado) return true;
    throw ErroAutoridade(Recepcao->cStat, Motivo(Recepcao->cStat, Recepcao->xMotivo, "recepção"));
  }
  IConhecimentoWS& documento = documentos.Item(0);
  // The message is stored before any check, so the document keeps the authority's reason even when
  // an error is raised afterwards.
  documento.SetMensagem(Recepcao->xMotivo);
  if (autorizado) {
    // A 100 counts only with a protocol of this very document.
    const TInfProt& protocolo = Recepcao->RetEnvCTe->infProt;
    const TConferencia c = ConferirProtocolo(protocolo, Esperado(documento));
    if (!c.Aceita())
      throw Erro("Resposta da autorização não confere com o CT-e enviado: " + c.motivo +
                 " (cStat " + std::to_string(Recepcao->cStat) + " da recepção); nada foi gravado");
    // The protocol is stored only after the check accepts it.
    Recepcao->ProtocoloAutorizacao = protocolo;
    documento.SetConfirmada(true);
    return true;
  }
  // Any outcome other than an authorisation or a duplicate submission raises with the authority's
  // code.
  if (Recepcao->cStat != kDuplicidade)
    throw ErroAutoridade(Recepcao->cStat, Motivo(Recepcao->cStat, Recepcao->xMotivo, "recepção"));

  // Already submitted: the situation query tells whether it was authorised, and with what.
  Consulta->chCTe = SubstituirPrimeiro(documento.Id(), "CTe", "");
  Consulta->Processar();
  documento.SetMensagem(Consulta->xMotivo);
  if (Consulta->cStat != kAutorizado)
    throw ErroAutoridade(Consulta->cStat, Motivo(Consulta->cStat, Consulta->xMotivo, "consulta"));
  // When the query answer was not read, an empty protocol goes to the check.
  const TInfProt protocolo =
      Consulta->RetConsSitCTe ? Consulta->RetConsSitCTe->infProt : TInfProt{};
  const TConferencia c = ConferirProtocolo(protocolo, Esperado(documento));
  // A key authorised with other content gets its own message, showing both the protocol's digest
  // and the document's.
  if (c.divergencia == TDivergencia::dvConteudo)
    throw Erro(std::to_string(kDuplicidade) +
               "-Chave já autorizada com outro conteúdo (protocolo " + protocolo.nProt +
               "): o digVal " + protocolo.digVal + " do protocolo difere do DigestValue " +
               Esperado(documento).digestValue + " do CT-e enviado; nada foi gravado");
  if (!c.Aceita())
    throw Erro("Resposta da consulta não confere com o CT-e enviado: " + c.motivo + " (cStat " +
               std::to_string(kDuplicidade) + " da recepção); nada foi gravado");
  documento.SetConfirmada(true);

  // RetRecepcao reads the raw query answer. An empty protocol entry is added when none exists, so
  // that the number can be written into it.
  TRetConsReciCTe& protocolos = RetRecepcao->LerRetorno(Consulta->RetWS());
  if (protocolos.ProtCTe.empty()) protocolos.ProtCTe.emplace_back();
  protocolos.ProtCTe.front().nProt = Consulta->Protocolo;
  // From here on, the query's status, reason and protocol overwrite both objects, so a duplicate
  // ends looking like a direct authorisation.
  RetRecepcao->cStat = Consulta->cStat;
  RetRecepcao->SetMsg(Consulta->xMotivo);
  RetRecepcao->Protocolo = Consulta->Protocolo;
  Recepcao->ProtocoloAutorizacao = protocolo;
  Recepcao->Protocolo = Consulta->Protocolo;
  Recepcao->cStat = Consulta->cStat;
  Recepcao->xMotivo = Consulta->xMotivo;
  Recepcao->SetMsg(Consulta->xMotivo);
  return true;
}

}  // namespace zv
