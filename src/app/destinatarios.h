#pragma once
// The recipient list of a mail: the command's recipients joined with the configured ones, then
// cleaned of repeats and of parts marked to be left out.
#include <string>
#include <vector>

namespace zv {

// `destinatarios` followed by ";" and `fixos` when `fixos` is not empty (no ";" when the first
// is empty).
std::string JuntarDestinatarios(const std::string& destinatarios, const std::string& fixos);

// The parts of a recipient text: split at ";" and at line breaks, except inside a stretch in
// single or double quotes that starts a part (a display name may hold a ";"). Empty parts are
// kept.
std::vector<std::string> SepararDestinatarios(const std::string& destinatarios);

// Splits like SepararDestinatarios (a stretch in single or double quotes is kept whole), drops
// empty parts, repeats (letter case ignored) and parts whose last character is "x" or "X", and
// joins the rest with ";". Parts are not trimmed.
std::string FiltrarDestinatarios(const std::string& destinatarios);

}  // namespace zv
