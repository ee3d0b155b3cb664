#pragma once
// The program's version, as the banner, "/VERSAO" and the printed documents show it.

namespace zv {

inline constexpr const char* kVersaoPrograma = "4.0.2";

}  // namespace zv
