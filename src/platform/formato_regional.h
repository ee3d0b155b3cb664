#pragma once
// The process's number and date format settings. They are Brazilian and held here, never in the
// C locale. The decimal separator is process-wide state that some operations change and the
// web-service calls reset.
#include <string>
#include <string_view>

namespace zv {

struct FormatoRegional {
  char separadorDecimal = ',';
  char separadorMilhar = '.';
  char separadorData = '/';
  char separadorHora = ':';
};

FormatoRegional& Formato();

// The platform's FormatFloat: "0", "#", ".", "," (thousands grouping) and literal text; the
// output uses the current separators.
std::string FormatarNumero(std::string_view formato, double valor);
// The platform's FloatToStr: shortest text that reads back, current decimal separator.
std::string NumeroParaTexto(double valor);
// The platform's StrToFloat with the current decimal separator; raises ErroConversao.
double TextoParaNumero(std::string_view texto);
bool TentarTextoParaNumero(std::string_view texto, double& valor);
// StrToInt / StrToIntDef.
int TextoParaInteiro(std::string_view texto);
int TextoParaInteiroDef(std::string_view texto, int padrao);
bool TentarTextoParaInteiro(std::string_view texto, long long& valor);

}  // namespace zv
