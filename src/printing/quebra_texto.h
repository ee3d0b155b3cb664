#pragma once
// Line breaking of a text for a box of a given width.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

using TMedidaTexto = std::function<double(std::string_view)>;

// Lines no wider than `largura` as measured by `medir`: breaks at blanks where it can, inside a
// word when the word alone is too wide; the text's own line breaks (CR LF, LF or CR) are kept.
std::vector<std::string> QuebrarTexto(std::string_view texto, double largura,
                                      const TMedidaTexto& medir);
// Only the text's own line breaks.
std::vector<std::string> SepararLinhas(std::string_view texto);

}  // namespace zv
