#pragma once
// The values a calling system gives on the command line for the delivery events, turned into
// the layout's form. Each routine returns nothing for a value it cannot take, so that the
// command can name the argument in its message.
#include <optional>
#include <string>
#include <vector>

namespace zv {

// "AAAA-MM-DDThh:mm:ss" with an optional zone ("-03:00", "+00:00"), or "dd/mm/aaaa hh:mm:ss";
// the result always carries a zone: the one given, else `TZD`.
std::optional<std::string> DataHoraDoArgumento(const std::string& texto, const std::string& TZD);

// A coordinate in degrees ("-23.5505", "-23,550520") within +-`limite`, with six decimals
// (rounded half away from zero). Empty text gives an empty result (not informed).
std::optional<std::string> CoordenadaDoArgumento(const std::string& texto, int limite);

// NF-e access keys separated by ";", "," or blanks; every key must be an NF-e key (model 55)
// with a right check digit. Nothing when one is not: `invalida` names it.
std::optional<std::vector<std::string>> ChavesNFeDoArgumento(const std::string& texto,
                                                             std::string& invalida);

// A 15-digit protocol number.
bool ProtocoloValido(const std::string& texto);

}  // namespace zv
