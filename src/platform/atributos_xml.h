#pragma once
// A bound on the attributes of one start tag, checked on the text before any XML parser sees it.
#include <cstddef>
#include <string>
#include <string_view>

namespace zv {

// libxml2 checks each attribute of a start tag against every earlier one, so a tag with tens of
// thousands of attributes costs seconds to parse (28k took 4.5 s). No fiscal document has more
// than a handful on one element: a text with a start tag of more than this many attributes is
// refused before it is parsed.
inline constexpr std::size_t kMaximoAtributosPorElemento = 64;
// Empty when no start tag of the text holds more than kMaximoAtributosPorElemento attributes,
// otherwise why the text is refused (Portuguese). Linear in the text's size.
std::string AtributosEmExcesso(std::string_view texto);

}  // namespace zv
