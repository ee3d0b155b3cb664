#pragma once
// Code 128 symbols for the access key barcode: subset C for an even count of digits, subset B
// for an odd one, and for a text with other characters (the key of an issuer whose CNPJ has
// letters) subset B with switches to subset C for its runs of digits. The result is the run of
// module widths, bars and spaces alternating, starting with a bar, without the quiet zones.
#include <string_view>
#include <vector>

namespace zv {

// Raises zv::Erro for an empty text or a character outside printable ASCII.
std::vector<int> CodificarCode128(std::string_view texto);

}  // namespace zv
