/*
 * Checks what an authority returned against what was sent. ConferirProtocolo tests an
 * authorisation protocol one condition at a time and returns the first divergence it finds, with a
 * Portuguese reason. ConferirRetornoEvento does the same for an event answer and returns only the
 * reason text, which is empty when the answer passes. EsperadoDoCTe builds the expected key,
 * DigestValue and environment text from a signed CT-e, ready for ConferirProtocolo.
 */
#include "webservices/conferencia_retorno.h"

#include "document/auxiliar.h"
#include "document/chave_acesso.h"
#include "platform/texto.h"
#include "webservices/status_evento.h"

namespace zv {

namespace {

// Builds a rejected result: the divergence kind paired with its reason text.
TConferencia Divergente(TDivergencia d, std::string motivo) {
  return {d, std::move(motivo)};
}

}  // namespace

TConferencia ConferirProtocolo(const TInfProt& p, const TProtocoloEsperado& e) {
  using enum TDivergencia;
  // The order of the checks decides which reason is reported. For example, a protocol of another
  // key that also has cStat 204 is reported as dvChave, not dvSituacao.
  if (!p.presente) return Divergente(dvSemProtocolo, "resposta sem protocolo de autorização");
  if (p.chCTe != e.chave)
    return Divergente(dvChave, "protocolo da chave " + (p.chCTe.empty() ? "(vazia)" : p.chCTe) +
                                   ", não da enviada " + e.chave);
  // Only the exact texts "100" and "150" pass. A rejection such as "204" with xMotivo
  // "Duplicidade" yields the reason "protocolo com cStat 204-Duplicidade".
  if (p.cStat != "100" && p.cStat != "150")
    return Divergente(dvSituacao, "protocolo com cStat " + (p.cStat.empty() ? "(vazio)" : p.cStat) +
                                      (p.xMotivo.empty() ? "" : "-" + p.xMotivo));
  if (p.nProt.empty()) return Divergente(dvNumero, "protocolo sem número (nProt)");
  if (p.tpAmb != e.tpAmb)
    return Divergente(dvAmbiente, "protocolo do ambiente " +
                                      (p.tpAmb.empty() ? "(vazio)" : p.tpAmb) +
                                      ", não do configurado " + e.tpAmb);
  // An expectation with an empty DigestValue never matches, even when digVal is also empty, so the
  // protocol cannot be attached without a DigestValue.
  if (e.digestValue.empty() || p.digVal != e.digestValue)
    return Divergente(dvConteudo, "protocolo " + p.nProt + " de outro conteúdo: digVal " +
                                      (p.digVal.empty() ? "(vazio)" : p.digVal) +
                                      " difere do DigestValue " +
                                      (e.digestValue.empty() ? "(ausente)" : e.digestValue) +
                                      " do CT-e assinado");
  // A value-initialised result has dvNenhuma and an empty reason, so Aceita() is true.
  return {};
}

TProtocoloEsperado EsperadoDoCTe(const std::string& id, std::string_view xmlAssinado,
                                 int ambiente) {
  return {ChaveDoId(id), DigestValueDoCTe(xmlAssinado), std::to_string(ambiente)};
}

std::string ConferirRetornoEvento(const TEventoRetorno& r, const std::string& chave, int tpEvento,
                                  int nSeqEvento, int tpAmb) {
  // Outcomes that EventoRegistrado does not recognise return an empty reason at once, so none of
  // the checks below apply to them.
  if (!EventoRegistrado(r.cStat)) return {};
  if (r.chCTe != chave)
    return "retorno do evento da chave " + (r.chCTe.empty() ? "(vazia)" : r.chCTe) +
           ", não da enviada " + chave;
  if (r.tpEvento != std::to_string(tpEvento))
    return "retorno de evento do tipo " + (r.tpEvento.empty() ? "(vazio)" : r.tpEvento) +
           ", não do enviado " + std::to_string(tpEvento);
  // The sequence is compared as an integer, while the event type and environment are compared as
  // text against std::to_string of the value sent.
  if (r.nSeqEvento != nSeqEvento)
    return "retorno do evento de sequência " + std::to_string(r.nSeqEvento) + ", não da enviada " +
           std::to_string(nSeqEvento);
  if (r.nProtTexto.empty()) return "retorno do evento sem número de protocolo (nProt)";
  // The protocol must be exactly 15 characters, all digits. For example, "13524000012345" (14
  // digits) is refused.
  if (r.nProtTexto.size() != 15 || !TodosDigitos(r.nProtTexto))
    return "retorno do evento com protocolo inválido: " + r.nProtTexto;
  // A tpAmb of 0, the default, skips the environment check.
  if (tpAmb != 0 && r.tpAmbTexto != std::to_string(tpAmb))
    return "retorno do evento do ambiente " + (r.tpAmbTexto.empty() ? "(vazio)" : r.tpAmbTexto) +
           ", não do enviado " + std::to_string(tpAmb);
  return {};
}

}  // namespace zv
