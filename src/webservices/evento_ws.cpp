/*
 * Sends a signed CT-e event to the event reception SOAP service and judges the answer. Processar
 * runs the base class's Processar and Executar, and the overrides supply the service description,
 * the message (XmlEvento without XML declarations) and the reading of FRetWS into EventoRetorno,
 * checked against the request. The verdict of Registrado then picks the folder SalvarResposta
 * writes into. MontarProcEvento and ProcEventoDaSituacao rebuild the processed event file, and
 * TEventoCancelamento turns exceptions into a false result.
 */
#include "webservices/evento_ws.h"

#include "platform/erro.h"
#include "platform/formatacao.h"
#include "platform/texto.h"
#include "webservices/conferencia_retorno.h"
#include "webservices/envelope_soap.h"
#include "webservices/eventos_situacao.h"
#include "webservices/namespaces_fiscais.h"
#include "webservices/parte_de_nome.h"
#include "webservices/resposta_xml.h"
#include "webservices/status_evento.h"

namespace zv {

namespace {

// Service description handed out by Servico: SOAP 1.2 at the event reception address, with the
// result read between cteRecepcaoEventoResult tags.
constexpr TServicoSoap kEvento = {
    .status = TStatusWS::swEvento,
    .endereco = scRecepcaoEvento,
    .envelope = teSoap12,
    .declaracao = kDeclaracaoUTF8,
    .caminhoNamespace = "/cte/wsdl/CTeRecepcaoEventoV4",
    .caminhoAcao = "/cte/wsdl/CTeRecepcaoEventoV4/cteRecepcaoEvento",
    .elementoResultado = "cteRecepcaoEventoResult",
    .resultadoEntreTags = true,
    .prefixoErro = "Erro ao executar WebService nfeRecepcaoEvento: ",
};

// Each of the three declaration forms is removed wherever it occurs, since a declaration inside
// the SOAP body would make it ill-formed. Other forms, such as single quotes or another encoding,
// stay.
std::string SemDeclaracoes(std::string texto) {
  for (std::string_view d :
       {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\"?>"})
    texto = SubstituirTodos(texto, d, "");
  return texto;
}

// The signed event as this program wrote it.
std::string EventoAssinado(const std::string& xmlAssinado) {
  // The first eventoCTe group of the signed text is taken, and its end tag is appended here so
  // MontarProcEventoCTe receives a whole element.
  TLeitor leitor;
  leitor.Arquivo = xmlAssinado;
  return leitor.ExtrairGrupo(1, "eventoCTe") + "</eventoCTe>";
}

}  // namespace

TEventoWS::TEventoWS(IComponenteWS& componente, const std::string& chave, int nSeq,
                     std::unique_ptr<TEvento> evento)
    : TWebServicesBase(componente), chCTe(chave), nSeqEvento(nSeq), Evento(std::move(evento)) {}

const TServicoSoap* TEventoWS::Servico() const {
  return &kEvento;
}

void TEventoWS::MontarMensagem() {
  FDadosMsg = SemDeclaracoes(XmlEvento);
}

void TEventoWS::LerResposta() {
  // A fresh object for each reading, so nothing from an earlier answer survives into this one.
  EventoRetorno = std::make_unique<TEventoRetorno>();
  // An answer that cannot be read registers nothing, and the caller is told why.
  if (!EventoRetorno->InterpretarXml(FRetWS))
    throw Erro("retorno do evento não pôde ser lido: " + EventoRetorno->MotivoLeitura);
  FMsg = EventoRetorno->xMotivo;
  // Without a TEvento there is no type or environment to compare against, so no divergence is
  // recorded and Registrado rests on cStat alone.
  Divergencia = Evento ? ConferirRetornoEvento(*EventoRetorno, chCTe, Evento->InfEvento.tpEvento,
                                               nSeqEvento, Evento->InfEvento.tpAmb)
                       : std::string();
}

bool TEventoWS::Registrado() const {
  const TDetEvento* detalhe = Evento ? Evento->InfEvento.Detalhe.get() : nullptr;
  // The event's detail may expect a status of its own; without a detail the usual registered
  // status is expected.
  const int esperado = detalhe ? detalhe->StatusDoRegistro() : kEventoRegistrado;
  return EventoRetorno && EventoRetorno->cStat == esperado && Divergencia.empty();
}

bool TEventoWS::Processar() {
  TWebServicesBase::Processar();
  Executar();
  // The verdict is taken before saving because it chooses the folder; if Executar throws, nothing
  // is saved and the error propagates.
  const bool registrado = Registrado();
  SalvarResposta(registrado);
  return registrado;
}

void TEventoWS::SalvarResposta(bool registrado) {
  try {
    // Named after the request, not the answer, and by event type: one event's answer never
    // takes the place of another's. The cancellation keeps the name its callers know.
    const int tipo = Evento ? Evento->InfEvento.tpEvento : kEventoCancelamento;
    // For key K and sequence 1, a cancellation gives "K-1-eventoCTe.xml" and any other type gives
    // "K-1" + its suffix + "-eventoCTe.xml". A throw from ParteDeNomeArquivo is swallowed by the
    // catch below.
    const std::string nome =
        ParteDeNomeArquivo(chCTe, "A chave") + "-" + std::to_string(nSeqEvento) +
        (tipo == kEventoCancelamento ? "" : SufixoDoEvento(tipo)) + "-eventoCTe.xml";
    // Set to the bare name first, so it stays set when a write throws.
    EventoRetorno->NomeArqXML = nome;
    // Only a registered answer with Salvar on goes to the XML folder; every other answer,
    // rejections included, goes to the general folder.
    if (registrado && FConfiguracoes.Salvar()) {
      FConfiguracoes.SalvarArquivoXml(nome, FRetWS);
      EventoRetorno->NomeArqXML = IncluirBarraFinal(FConfiguracoes.PathSalvarXML()) + nome;
    } else {
      FConfiguracoes.SalvarArquivo(nome, FRetWS);
      EventoRetorno->NomeArqXML = IncluirBarraFinal(FConfiguracoes.PathSalvar()) + nome;
    }
  } catch (...) {
    // The outcome stands without its file; NomeArqXML then names no folder.
  }
}

std::string TEventoWS::MontarProcEvento(const std::string& xmlAssinado,
                                        const std::string& resposta) const {
  TRespostaXml retorno(kNamespaceCTe);
  // Works from the texts passed, not from EventoRetorno, so a stored answer can be used. An
  // unreadable answer gives an empty result.
  if (!retorno.Abrir(resposta)) return {};
  const TNoXml inf = retorno.Filho(retorno.Grupo("retEventoCTe"), "infEvento");
  if (!inf) return {};
  return MontarProcEventoCTe(EventoAssinado(xmlAssinado), TRespostaXml::ComoDocumento(inf));
}

std::string ProcEventoDaSituacao(const std::string& respostaSituacao, std::string_view tpEvento,
                                 std::string_view chave) {
  // Only events EventosDaSituacao keeps (registered, about this key) are searched, and the first
  // of the type wins; no cancellation check is made here.
  for (const TEventoDaSituacao& e : EventosDaSituacao(respostaSituacao, chave))
    if (e.tpEvento == tpEvento) return e.procEventoCTe;
  return {};
}

bool TEventoCancelamento::Processar() {
  // Cleared first, so a message from an earlier call never outlives a later success.
  Falha.clear();
  try {
    return TEventoWS::Processar();
  } catch (const std::exception& e) {
    Falha = e.what();
    return false;
  }
}

}  // namespace zv
