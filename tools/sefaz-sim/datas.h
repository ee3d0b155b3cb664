#pragma once
// The instants in the documents received, as the authority compares them with its own clock.
#include <ctime>
#include <optional>
#include <string>

namespace zv::sim {

// A clock set a little behind the sender's is normal: the manual tolerates five minutes.
constexpr std::time_t kToleranciaRelogio = 5 * 60;

// "yyyy-mm-ddThh:mm:ss+hh:mm" (the schemas' UTC date-time with offset) as an instant; nothing
// when the text is not one.
std::optional<std::time_t> InstanteDe(const std::string& dataHora);

// True when the date-time lies beyond the tolerance after `agora`.
bool PosteriorA(const std::string& dataHora, std::time_t agora);

}  // namespace zv::sim
