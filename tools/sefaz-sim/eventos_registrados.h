#pragma once
// What the simulated authority needs to know of the events already registered for a CT-e:
// their type, protocol, author and, for an event that cancels another, the protocol it names.
#include <string>
#include <vector>

#include "base_simulada.h"

namespace zv::sim {

struct EventoRegistrado {
  std::string tpEvento, nSeqEvento, nProt, dhRegEvento;
  std::string autor;               // CNPJ or CPF of the event's author
  std::string protocoloCancelado;  // nProtCE, nProtIE, nProtEvPrestDes or nProtVincPgto
};

// Every registered event of the CT-e, in registration order (none for an unknown key).
std::vector<EventoRegistrado> LerEventosRegistrados(const BaseSimulada& base,
                                                    const std::string& chave);

// The registered event of type `tpEvento` with protocol `nProt` that no registered event of type
// `tpCancelamento` cancels; null when there is none.
const EventoRegistrado* EventoAtivo(const std::vector<EventoRegistrado>& eventos,
                                    const std::string& tpEvento, const std::string& nProt,
                                    const std::string& tpCancelamento);

}  // namespace zv::sim
