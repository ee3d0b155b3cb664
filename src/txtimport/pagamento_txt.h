#pragma once
// The payment line of the TXT input, "PGTOVINC.PGTO|nPag|idTransacao|tpMeioPgto|CNPJReceb|
// CNPJBasePSP": one payment linked to a CT-e, read the same way for the CT-e's own pgtoVinc group
// and for the link event made after its authorisation.
#include <string_view>

#include "document/cte_reforma.h"
#include "txtimport/campos_txt.h"

namespace zv {

inline constexpr std::string_view kSecaoPagamentoVinculado = "PGTOVINC.PGTO";

// The payment of the line in the layout's form: nPag 1 to 990 without leading zeros,
// idTransacao of 2 to 35 printable characters of Latin-1, tpMeioPgto of two digits, CNPJReceb
// (its form; the check digits are the caller's to check) and CNPJBasePSP (the eight characters
// of the institution's CNPJ root) with letters upper case and no mask. Raises
// zv::Erro naming the field, its value and the line ("pgtoVinc.pgto.nPag conteudo invalido:
// \"991\" (linha 3)").
TpgtoCI LerPagamentoVinculado(const TCamposTXT& campos);

}  // namespace zv
