#pragma once
// Texts from outside (a key given on the command line, an identifier) that become part of a file
// name must not lead the file out of its folder.
#include <string>
#include <string_view>

namespace zv {

// The text itself; raises when it holds a folder separator or "..". `oQue` names it in the
// message ("A chave").
const std::string& ParteDeNomeArquivo(const std::string& texto, std::string_view oQue);

}  // namespace zv
