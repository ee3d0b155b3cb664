#pragma once
// Replacing a text inside another with ASCII letters compared without regard to case, as the
// platform's StringReplace with its ignore-case flag.
#include <string>
#include <string_view>

namespace zv {

// Position of `de` in `s` from `inicio` on, letter case ignored (npos when absent).
std::size_t EncontrarSemCaixa(std::string_view s, std::string_view de, std::size_t inicio = 0);
std::string SubstituirTodosSemCaixa(std::string_view s, std::string_view de, std::string_view para);
std::string SubstituirPrimeiroSemCaixa(std::string_view s, std::string_view de,
                                       std::string_view para);

}  // namespace zv
