#pragma once
// The instants in the documents received, as the authority compares them with its own clock.
#include <ctime>
#include <optional>
#include <string>

namespace zv::sim {

// The authority's clock: the host's, or one set at start (--agora) that runs on from that
// instant, so that documents of another date can be tried as the authority would take them then.
void AcertarRelogio(std::time_t instante);
std::time_t AgoraDaAutoridade();

// A clock set a little behind the sender's is normal: the manual tolerates five minutes.
constexpr std::time_t kToleranciaRelogio = 5 * 60;

// "yyyy-mm-ddThh:mm:ss+hh:mm" (the schemas' UTC date-time with offset) as an instant; nothing
// when the text is not one.
std::optional<std::time_t> InstanteDe(const std::string& dataHora);

// True when the date-time lies beyond the tolerance after `agora`.
bool PosteriorA(const std::string& dataHora, std::time_t agora);

}  // namespace zv::sim
