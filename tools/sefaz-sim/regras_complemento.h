#pragma once
// The manual's rules on the CT-e that a complement CT-e (tpCTe 1) complements, each checked for
// every complemented key in the document's order: the key valid (849), issued by the same issuer
// (269), known to this authority (267), a normal or substitute CT-e (491) and not cancelled
// (655).
#include <libxml/tree.h>

#include "base_simulada.h"

namespace zv::sim {

// Throws the first Rejeicao found; nothing for a CT-e of another type. `anoAtual` has four
// digits.
void ConferirComplemento(xmlNodePtr infCte, const BaseSimulada& base, int anoAtual);

}  // namespace zv::sim
