#pragma once
// Text helpers. Every text inside the program is UTF-8; widths, cuts and paddings count code
// points, never bytes. Conversions to and from Windows-1252 happen only at the edges.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// Number of code points (an invalid byte counts as one).
std::size_t Utf8Tamanho(std::string_view s);
// First `n` code points.
std::string Utf8Esquerda(std::string_view s, std::size_t n);
// `n` code points starting at code point `inicio` (0-based); `n` = npos takes the rest.
std::string Utf8Meio(std::string_view s, std::size_t inicio, std::size_t n = std::string::npos);
// Splits into code points, each one a small string.
std::vector<std::string> Utf8Caracteres(std::string_view s);
bool Utf8Valido(std::string_view s);

// Windows-1252 (a superset of printable Latin-1) <-> UTF-8. Characters that Windows-1252 cannot
// hold become '?'.
std::string Cp1252ParaUtf8(std::string_view s);
std::string Utf8ParaCp1252(std::string_view s);
// A text read from outside: kept when it is valid UTF-8, else taken as Windows-1252.
std::string TextoExternoParaUtf8(std::string_view s);

// Blanks are the ASCII control characters and the space, as the platform's Trim treats them.
std::string Trim(std::string_view s);
// The same, as a view into `s` (no copy).
std::string_view SemBrancos(std::string_view s);
std::string TrimEsquerda(std::string_view s);
std::string TrimDireita(std::string_view s);
// ASCII letters only, as the platform's UpperCase/LowerCase.
std::string Maiusculas(std::string_view s);
std::string Minusculas(std::string_view s);
// Also the accented Latin-1 letters (the platform's AnsiUpperCase).
std::string MaiusculasAcentos(std::string_view s);
bool IguaisSemCaixa(std::string_view a, std::string_view b);
// The order of Maiusculas(a) < Maiusculas(b), without building either.
bool MenorSemCaixa(std::string_view a, std::string_view b);

std::string SubstituirTodos(std::string s, std::string_view de, std::string_view para);
std::string SubstituirPrimeiro(std::string s, std::string_view de, std::string_view para);
bool ComecaCom(std::string_view s, std::string_view prefixo);
bool TerminaCom(std::string_view s, std::string_view sufixo);

// Pads with blanks on the right to `largura` code points; a longer text stays whole.
std::string PreencherDireita(std::string_view s, std::size_t largura, char c = ' ');
std::string PreencherEsquerda(std::string_view s, std::size_t largura, char c = ' ');

}  // namespace zv
