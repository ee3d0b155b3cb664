/*
 * Converts clock instants into the day-count date format at a given UTC offset, and parses and
 * prints offsets in "+hh:mm" form. AgoraNoFuso reads the clock once and derives both the wall time
 * and its offset from that one reading, so the two always agree. It cuts the instant to whole
 * seconds before converting.
 */
#include "platform/relogio.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/erro.h"

namespace zv {

namespace {

bool Digito(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<int> MinutosDoTZD(std::string_view tzd) {
  // Exactly six characters: a sign, two digits, ':', two digits.
  if (tzd.size() != 6 || (tzd[0] != '+' && tzd[0] != '-') || tzd[3] != ':' || !Digito(tzd[1]) ||
      !Digito(tzd[2]) || !Digito(tzd[4]) || !Digito(tzd[5]))
    return std::nullopt;
  const int horas = (tzd[1] - '0') * 10 + (tzd[2] - '0');
  const int minutos = (tzd[4] - '0') * 10 + (tzd[5] - '0');
  // e.g. "-03:00" gives 3 hours and 0 minutes, returned as -180; "+15:00" or "+03:60" give
  // nothing.
  if (horas > 14 || minutos > 59) return std::nullopt;
  const int total = horas * 60 + minutos;
  return tzd[0] == '-' ? -total : total;
}

std::string TZDDeMinutos(int minutos) {
  // e.g. -180: absolute 180, so 3 hours 0 minutes, "-03:00"; zero prints as "+00:00".
  const int absoluto = std::abs(minutos);
  char texto[16];
  std::snprintf(texto, sizeof texto, "%c%02d:%02d", minutos < 0 ? '-' : '+', absoluto / 60,
                absoluto % 60);
  return texto;
}

int MinutosDoFusoLocal(TInstante instante) {
  const std::time_t t = std::chrono::system_clock::to_time_t(instante);
  std::tm local{};
  localtime_r(&t, &local);
  // tm_gmtoff is the offset east of UTC in seconds for that instant, so daylight saving is
  // included.
  return static_cast<int>(local.tm_gmtoff / 60);
}

TDateTime DataHoraNoDeslocamento(TInstante instante, int minutos) {
  using namespace std::chrono;
  // Whole milliseconds since 1970 at that offset, then days from 1899-12-30 (25569 days before).
  const long long ms =
      duration_cast<milliseconds>(instante.time_since_epoch()).count() + minutos * 60000LL;
  // Worked case: the 1970 epoch at -180 minutes gives ms = -10800000, so 25569 - 0.125 =
  // 25568.875, which is 1969-12-31 at 21:00.
  constexpr double kDiasAte1970 = 25569.0;
  return kDiasAte1970 + static_cast<double>(ms) / 86400000.0;
}

TDateTime AgoraLocal(const TRelogio& relogio) {
  const TInstante agora = relogio.Agora();
  return DataHoraNoDeslocamento(agora, MinutosDoFusoLocal(agora));
}

TDataHoraComFuso AgoraNoFuso(const TRelogio& relogio, const std::string& tzd) {
  const TInstante agora = relogio.Agora();
  std::optional<int> minutos;
  if (tzd.empty()) {
    minutos = MinutosDoFusoLocal(agora);
  } else {
    // A given offset is used instead of the host zone.
    minutos = MinutosDoTZD(tzd);
    if (!minutos)
      throw Erro("Fuso horário \"" + tzd +
                 "\" inválido (chave TZD): use o formato -03:00 ou +00:00");
  }
  // Whole seconds: the documents carry no fraction.
  const TInstante segundos = std::chrono::floor<std::chrono::seconds>(agora);
  // The offset text is rebuilt from the minutes, so the result always has the "+hh:mm" form.
  return {DataHoraNoDeslocamento(segundos, *minutos), TZDDeMinutos(*minutos)};
}

}  // namespace zv
