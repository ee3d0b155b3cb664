#pragma once
// Small shared text routines: edit masks for CNPJ/CPF, telephone and CEP, the text-to-number and
// text-to-date conversions of the TXT input, a splitter and the final folder separator.
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_hora.h"

namespace zv {

// Applies an edit mask: '9' takes one character of the text (the blank character when the text
// is exhausted), any other character is a literal.
std::string AplicarMascara(std::string_view texto, std::string_view mascara, char branco = ' ');

std::string FormatarCNPJCPF(std::string_view texto);
std::string FormatarFone(std::string_view texto);
std::string FormatarCEP(long long cep);

// Both "1.5" and "1,5" read as one and a half; raises ErroConversao on a bad number.
double TextoParaValor(std::string_view texto);
// "yyyy-mm-dd" by position; raises ErroConversao when a part is not a number or the date does
// not exist.
TDateTime TextoParaData(std::string_view texto);
// "yyyy-mm-ddThh:nn:ss" by position; the hour is required, blank minutes and seconds are 0.
TDateTime TextoParaDataHora(std::string_view texto);

// Cuts at every separator; n separators give n+1 pieces, empty pieces kept.
std::vector<std::string> DividirTexto(std::string_view texto, char separador);
// Appends the folder separator unless the text is empty or already ends with one.
std::string IncluirBarraFinal(std::string_view pasta);

}  // namespace zv
