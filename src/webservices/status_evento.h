#pragma once
// The authority's status codes of an event answer that the program acts on.

namespace zv {

// Registered and linked to the CT-e.
inline constexpr int kEventoRegistrado = 135;
// Registered, with a warning (134) or without being linked to the CT-e (136).
inline constexpr int kEventoRegistradoComAlerta = 134;
inline constexpr int kEventoRegistradoSemVinculo = 136;
// The same event (type and sequence) was registered before.
inline constexpr int kDuplicidadeEvento = 631;

// True for every code that means the authority keeps the event.
constexpr bool EventoRegistrado(int cStat) {
  return cStat == kEventoRegistradoComAlerta || cStat == kEventoRegistrado ||
         cStat == kEventoRegistradoSemVinculo;
}

}  // namespace zv
