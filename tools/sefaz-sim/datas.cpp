/*
 * Keeps the authority's clock as an offset from the host's and turns the schemas' date-time texts
 * into instants to compare with it.
 */
#include "datas.h"

#include <atomic>
#include <cstdio>

#include "platform/relogio.h"

namespace zv::sim {

namespace {

// Seconds between the authority's clock and the host's.
std::atomic<std::time_t> adiantamento{0};

}  // namespace

void AcertarRelogio(std::time_t instante) {
  // Stored as an offset so the set clock keeps running: set to 1000 when the host reads 400, it
  // reads 1010 ten host seconds later.
  adiantamento = instante - std::time(nullptr);
}

std::time_t AgoraDaAutoridade() {
  return std::time(nullptr) + adiantamento.load();
}

std::optional<std::time_t> InstanteDe(const std::string& dataHora) {
  if (dataHora.size() != 25 || dataHora[10] != 'T') return std::nullopt;
  std::tm partes{};
  int ano = 0, mes = 0;
  if (std::sscanf(dataHora.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &ano, &mes, &partes.tm_mday,
                  &partes.tm_hour, &partes.tm_min, &partes.tm_sec) != 6)
    return std::nullopt;
  // The characters from 19 on are the offset. For a time of 10:00:00-03:00 this gives -180
  // minutes; timegm reads the fields as UTC, and subtracting -180 minutes yields 13:00 UTC.
  const std::optional<int> deslocamento = MinutosDoTZD(dataHora.substr(19));
  if (!deslocamento) return std::nullopt;
  partes.tm_year = ano - 1900;
  partes.tm_mon = mes - 1;
  return timegm(&partes) - static_cast<std::time_t>(*deslocamento) * 60;
}

bool PosteriorA(const std::string& dataHora, std::time_t agora) {
  const std::optional<std::time_t> instante = InstanteDe(dataHora);
  // An unreadable date-time is never later. With agora 1000, an instant of 1300 is not later and
  // 1301 is.
  return instante && *instante > agora + kToleranciaRelogio;
}

}  // namespace zv::sim
