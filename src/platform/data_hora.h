#pragma once
// Dates and times as a day count from 1899-12-30 with the time of day as the fraction (0 means
// "no date"), the representation the documents and the settings are described in.
#include <string>
#include <string_view>

namespace zv {

using TDateTime = double;

struct PartesDataHora {
  int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0, milissegundo = 0;
};

bool DataValida(int ano, int mes, int dia);
// Raise ErroConversao when the parts do not form a real date or time.
TDateTime CodificarData(int ano, int mes, int dia);
TDateTime CodificarHora(int hora, int minuto, int segundo, int milissegundo = 0);
TDateTime CodificarDataHora(const PartesDataHora& p);
PartesDataHora DecodificarDataHora(TDateTime t);

TDateTime Agora();  // local date and time
TDateTime SomenteData(TDateTime t);

// Date and time formatting with the platform's pattern letters: d dd m mm yy yyyy h hh n nn s ss
// z zzz, "mm" right after an hour is minutes; "/" and ":" become the date and time separators
// of the format settings; text in double or single quotes is copied.
std::string FormatarDataHora(std::string_view formato, TDateTime t);

}  // namespace zv
