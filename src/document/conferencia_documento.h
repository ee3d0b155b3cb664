#pragma once
// What the authority is certain to refuse, found on the document model before anything is
// signed or sent: CNPJ/CPF check digits of the issuer, the parties, the taker and the authorised
// downloaders, the keys of the transported NF-e and of the complemented CT-e, and municipality
// codes whose first two digits are not the state code of the UF beside them.
namespace zv {

class TCTe;

// Raises zv::Erro for the first fault, naming the field (as the TXT layout names it) and the
// value.
void ConferirAntesDeAssinar(const TCTe& cte);

}  // namespace zv
