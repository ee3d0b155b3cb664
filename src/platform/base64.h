#pragma once
// Base64 with the standard alphabet and "=" fill, on one line (no line breaks).
#include <string>
#include <string_view>

namespace zv {

std::string CodificarBase64(std::string_view dados);
// Blanks and line breaks in the text are skipped; raises zv::Erro on any other character outside
// the alphabet or on a wrong length.
std::string DecodificarBase64(std::string_view texto);

}  // namespace zv
