/*
 * Converts between calendar parts and TDateTime, a double counting days, with the time of day as
 * the fraction. Day counts come from the proleptic civil-calendar helpers, shifted by
 * kDiasAte1970. Agora builds parts from the local clock. FormatarDataHora decodes a value and
 * writes it by a pattern, using the regional separators.
 */
#include "platform/data_hora.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/erro.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"

namespace zv {

namespace {

// Days from 1970-01-01 (civil calendar), Howard Hinnant's algorithm.
long DiasDesdeEpoca(int y, int m, int d) {
  // Years are counted from March, so a leap day falls at the end of the year. For 1970-01-01: y =
  // 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

void CivilDeDias(long z, int& y, int& m, int& d) {
  // This inverts DiasDesdeEpoca: z = 0 gives 1970, 1, 1.
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<long>(yoe) + era * 400 + (m <= 2));
}

constexpr long kDiasAte1970 = 25569;  // 1899-12-30 .. 1970-01-01

std::string DoisDigitos(int v) {
  return PreencherEsquerda(std::to_string(v), 2, '0');
}

}  // namespace

bool DataValida(int ano, int mes, int dia) {
  if (ano < 1 || ano > 9999 || mes < 1 || mes > 12 || dia < 1) return false;
  static const int kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 1900 is not a leap year; 2000 and 2024 are.
  const bool bissexto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
  const int maximo = (mes == 2 && bissexto) ? 29 : kDias[mes - 1];
  return dia <= maximo;
}

TDateTime CodificarData(int ano, int mes, int dia) {
  if (!DataValida(ano, mes, dia)) throw ErroConversao("Invalid argument to date encode");
  // CodificarData(1970, 1, 1) gives 25569.0.
  return static_cast<double>(DiasDesdeEpoca(ano, mes, dia) + kDiasAte1970);
}

TDateTime CodificarHora(int hora, int minuto, int segundo, int milissegundo) {
  if (hora < 0 || hora > 23 || minuto < 0 || minuto > 59 || segundo < 0 || segundo > 59 ||
      milissegundo < 0 || milissegundo > 999)
    throw ErroConversao("Invalid argument to time encode");
  // 12:00:00.000 gives 0.5 and 06:00 gives 0.25.
  return (hora * 3600000.0 + minuto * 60000.0 + segundo * 1000.0 + milissegundo) / 86400000.0;
}

TDateTime CodificarDataHora(const PartesDataHora& p) {
  return CodificarData(p.ano, p.mes, p.dia) +
         CodificarHora(p.hora, p.minuto, p.segundo, p.milissegundo);
}

PartesDataHora DecodificarDataHora(TDateTime t) {
  PartesDataHora p;
  // Round to the millisecond so 0.5 days reads as 12:00:00.000 and not 11:59:59.999.
  long long ms = std::llround(t * 86400000.0);
  long dias = static_cast<long>(ms / 86400000LL);
  long long resto = ms % 86400000LL;
  // Division truncates toward zero. t = -0.25 gives dias 0 and resto -21600000, corrected to day
  // -1 at 18:00, which is 1899-12-29 18:00.
  if (resto < 0) {
    resto += 86400000LL;
    dias -= 1;
  }
  CivilDeDias(dias - kDiasAte1970, p.ano, p.mes, p.dia);
  p.hora = static_cast<int>(resto / 3600000);
  p.minuto = static_cast<int>(resto / 60000 % 60);
  p.segundo = static_cast<int>(resto / 1000 % 60);
  p.milissegundo = static_cast<int>(resto % 1000);
  return p;
}

TDateTime Agora() {
  const auto agora = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(agora);
  std::tm local{};
  localtime_r(&t, &local);
  // The milliseconds come from the same clock reading as the seconds, so they cannot belong to a
  // different second.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(agora.time_since_epoch()) % 1000;
  PartesDataHora p{local.tm_year + 1900,
                   local.tm_mon + 1,
                   local.tm_mday,
                   local.tm_hour,
                   local.tm_min,
                   local.tm_sec,
                   static_cast<int>(ms.count())};
  if (p.segundo > 59) p.segundo = 59;  // leap second
  return CodificarDataHora(p);
}

TDateTime SomenteData(TDateTime t) {
  // Floor, not truncation: -0.25 gives -1.0, the same day that DecodificarDataHora reports.
  return std::floor(t);
}

std::string FormatarDataHora(std::string_view f, TDateTime t) {
  const PartesDataHora p = DecodificarDataHora(t);
  const FormatoRegional& fr = Formato();
  std::string out;
  bool depoisDeHora = false;
  for (std::size_t i = 0; i < f.size();) {
    const char c = f[i];
    const char cu = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::size_t n = 1;
    while (i + n < f.size() && std::toupper(static_cast<unsigned char>(f[i + n])) == cu) ++n;
    switch (cu) {
      case 'Y':
        // One or two Y give the last two digits of the year; three or more give at least four
        // digits, padded.
        out += n <= 2 ? DoisDigitos(p.ano % 100) : PreencherEsquerda(std::to_string(p.ano), 4, '0');
        break;
      case 'M':
        // M means minutes when the last letter run before it was an hour, with ':' and ' ' between
        // them ignored. "hh:mm" gives minutes and "yyyymmdd" gives the month; N always means
        // minutes.
        if (depoisDeHora) {
          out += n >= 2 ? DoisDigitos(p.minuto) : std::to_string(p.minuto);
        } else {
          out += n >= 2 ? DoisDigitos(p.mes) : std::to_string(p.mes);
        }
        break;
      case 'D':
        out += n >= 2 ? DoisDigitos(p.dia) : std::to_string(p.dia);
        break;
      case 'H':
        out += n >= 2 ? DoisDigitos(p.hora) : std::to_string(p.hora);
        break;
      case 'N':
        out += n >= 2 ? DoisDigitos(p.minuto) : std::to_string(p.minuto);
        break;
      case 'S':
        out += n >= 2 ? DoisDigitos(p.segundo) : std::to_string(p.segundo);
        break;
      case 'Z':
        // Three or more Z pad the milliseconds to three digits: 5 gives "005".
        out += n >= 3 ? PreencherEsquerda(std::to_string(p.milissegundo), 3, '0')
                      : std::to_string(p.milissegundo);
        break;
      case '/':
        // The date and time separators come from the regional format, not from the pattern
        // character.
        out.append(n, fr.separadorData);
        break;
      case ':':
        out.append(n, fr.separadorHora);
        break;
      case '"':
      case '\'': {
        // Quoted text is copied without its quotes. An unclosed quote copies the rest of the
        // pattern. The continue skips the depoisDeHora update.
        const std::size_t fim = f.find(c, i + 1);
        const std::size_t ate = fim == std::string_view::npos ? f.size() : fim;
        out.append(f.substr(i + 1, ate - i - 1));
        i = ate == f.size() ? ate : ate + 1;
        continue;
      }
      default:
        // Any other run, such as "-" or "T", is copied as it is.
        out.append(f.substr(i, n));
        break;
    }
    if (cu != ':' && cu != ' ') depoisDeHora = (cu == 'H');
    i += n;
  }
  return out;
}

}  // namespace zv
