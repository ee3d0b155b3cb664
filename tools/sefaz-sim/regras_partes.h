#pragma once
// The manual's rules on the parties and documents of a received CT-e that a schema cannot check:
// CNPJ/CPF check digits of the issuer, every party and the authorised downloaders, municipality
// codes against the UF beside them, and the keys of the transported NF-e.
#include <libxml/tree.h>

namespace zv::sim {

// Throws the first Rejeicao found, in the manual's order.
void ConferirPartesEDocumentos(xmlNodePtr infCte);

}  // namespace zv::sim
