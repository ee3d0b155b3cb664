#pragma once
// Edit masks for documents, telephones and postal codes as the printed documents show them.
#include <string>
#include <string_view>

namespace zv {

// Each '9' of the mask takes the next character of the text (the blank character once the text
// runs out); every other mask character is copied as it is.
std::string AplicarMascara(std::string_view texto, std::string_view mascara, char branco = ' ');

// 14 characters as 99.999.999/9999-99, 11 as 999.999.999-99, any other length unchanged.
std::string FormatarCNPJCPF(std::string_view texto);
// 8 as 9999-9999, 10 as (99)9999-9999, 12 as 99(99)9999-9999, 11 as (99)9.9999-9999, any other
// length unchanged.
std::string FormatarFone(std::string_view texto);
// Eight digits with leading zeros as 99999-999; a number of more digits stays plain digits.
std::string FormatarCEP(long long cep);

}  // namespace zv
