#pragma once
// The access key a command takes as argument: normalised, and checked once before anything is
// built, signed, sent or named from it.
#include <string>
#include <string_view>

#include "app/execucao.h"

namespace zv {

// The argument at `indice` as a key (blanks trimmed, letters upper case).
std::string ChaveDoArgumento(const TExecucao& ex, std::size_t indice);
// "Chave do CT-e invalida: <why>" when the key fails the key check; empty when it passes (or
// holds path characters, which the naming of its files refuses in its own words).
std::string RecusaDaChave(const std::string& chave);
// When the key fails the key check, writes the command's result and log line (the refusal beside
// the key) and returns true.
bool RecusarChaveInvalida(const TExecucao& ex, const std::string& operacao,
                          const std::string& chave);

}  // namespace zv
