#pragma once
// The current instant and the time-zone offsets date-times are written with. Documents carry a
// local wall time plus its offset ("2026-12-10T09:45:00-03:00"): the wall time must be the
// real instant seen in that offset, whatever zone the host runs in.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/data_hora.h"

namespace zv {

using TInstante = std::chrono::system_clock::time_point;

// Where the current instant comes from; tests put a fixed one in its place.
struct TRelogio {
  std::function<TInstante()> Agora = [] { return std::chrono::system_clock::now(); };
};

// The clock's instant as the host's local date and time.
TDateTime AgoraLocal(const TRelogio& relogio);

// "-03:00" -> -180 minutes; nothing for a text that is not [+-]hh:mm (hh up to 14, mm up to 59).
std::optional<int> MinutosDoTZD(std::string_view tzd);
// -180 -> "-03:00".
std::string TZDDeMinutos(int minutos);
// The host zone's offset from UTC at that instant (daylight saving included).
int MinutosDoFusoLocal(TInstante instante);
// The instant's wall date and time at that offset.
TDateTime DataHoraNoDeslocamento(TInstante instante, int minutos);

struct TDataHoraComFuso {
  TDateTime dataHora = 0;
  std::string TZD;
};
// The clock's instant expressed in `tzd`; an empty `tzd` means the host zone's offset for that
// instant. A `tzd` that is not an offset raises zv::Erro.
TDataHoraComFuso AgoraNoFuso(const TRelogio& relogio, const std::string& tzd);

}  // namespace zv
