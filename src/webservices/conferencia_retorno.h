#pragma once
// The one rule by which an authority's answer may be joined to what was sent. A protocol is
// attached to a CT-e only when it is an authorisation (100, or 150 out of time) with a number,
// of the key sent, of the signed content sent (digVal = DigestValue) and of the configured
// environment; an event answer counts as registered only when it is about the key, the event
// type and the sequence number that were sent. Anything else is reported, never stored as valid.
#include <string>

#include "webservices/evento_retorno.h"
#include "webservices/inf_prot.h"

namespace zv {

enum class TDivergencia {
  dvNenhuma,
  dvSemProtocolo,  // no infProt
  dvChave,         // another key
  dvSituacao,      // not an authorisation
  dvNumero,        // no protocol number
  dvAmbiente,      // another environment
  dvConteudo,      // another signed content (digVal)
};

struct TConferencia {
  TDivergencia divergencia = TDivergencia::dvNenhuma;
  std::string motivo;  // why not, in Portuguese; empty when it may be attached
  bool Aceita() const { return divergencia == TDivergencia::dvNenhuma; }
};

// What the protocol must match: the key (44 digits), the DigestValue of the signed CT-e and the
// environment code ("1" production, "2" homologation).
struct TProtocoloEsperado {
  std::string chave;
  std::string digestValue;
  std::string tpAmb;
};

TConferencia ConferirProtocolo(const TInfProt& protocolo, const TProtocoloEsperado& esperado);

// The expectation of a signed CT-e (its Id gives the key, its signature the DigestValue).
TProtocoloEsperado EsperadoDoCTe(const std::string& id, std::string_view xmlAssinado, int ambiente);

// An event answer of a registered outcome (134, 135, 136) must be about the key, type and
// sequence sent, carry a protocol of the layout's form (15 digits) and, when `tpAmb` is given
// (1 or 2), be of that environment, as an authorisation must; other outcomes carry none of them
// and pass. The reason when it is not.
std::string ConferirRetornoEvento(const TEventoRetorno& retorno, const std::string& chave,
                                  int tpEvento, int nSeqEvento, int tpAmb = 0);

}  // namespace zv
