#pragma once
// Stateless text and code routines shared by the XML generator, the reader and the document
// writers: XML-safe text, entity decoding, house numbers, state and municipality codes and the
// CPF and free-zone check digits. Texts are UTF-8; characters are code points.
#include <string>
#include <string_view>

namespace zv {

// Accents removed, every other character outside printable ASCII (line breaks, tabs,
// non-Latin letters) turned into a space, the five XML special characters escaped; with
// `retirarEspacos` runs of spaces collapse to one; trimmed.
std::string FiltrarTextoXml(bool retirarEspacos, std::string_view texto);
// "&", "<", ">", '"' and "'" as entities, "&" first.
std::string EscaparXml(std::string_view texto);
// The five XML entities decoded, "&amp;" first, each replacement once over the text (so
// "&amp;lt;" ends as "<").
std::string DecodificarEntidadesXml(std::string_view texto);
// The same, trimmed.
std::string DecodificarXml(std::string_view texto);
// A house number of one or two digits padded with zeros to three when `ajustar` is set.
std::string CompletarNumeroEndereco(bool ajustar, std::string_view texto);

template <typename T>
T Escolher(bool condicao, T a, T b) {
  return condicao ? a : b;
}

// The IBGE code of a state abbreviation ("SC" -> 42); 0 for "EX" and anything unknown.
int CodigoDaUF(std::string_view uf);
// The state abbreviation of an IBGE code (42 -> "SC"); empty for an unknown code.
std::string SiglaDaUF(int codigo);
// The 27 states and "EX" (abroad).
bool ValidarUF(std::string_view uf);
bool ValidarCodigoUF(int codigo);
bool ValidarCPF(std::string_view cpf);
// A 7-digit IBGE municipality code with a valid state and check digit, or 9999999 (abroad).
bool ValidarMunicipio(int codigo);
// True when the 7-digit IBGE municipality code starts with the IBGE code of the state `uf`
// (its first two digits); always true for "EX" (abroad).
bool MunicipioDaUF(std::string_view codigoMunicipio, std::string_view uf);
// The free-zone (SUFRAMA) registration check digit.
bool ValidarSuframa(std::string_view texto);
// True when every character is a decimal digit (also for an empty text).
bool TodosDigitos(std::string_view texto);
// `lista` holds entries between "|" ("|a|b|"): true when the text starts with one of them.
bool IniciaComAlgum(std::string_view texto, std::string_view lista);
// The text after the first `inicio` up to the next `fim`; empty when either is missing.
std::string TextoEntre(std::string_view texto, std::string_view inicio, std::string_view fim);
// Portuguese accented letters replaced by their plain letters.
std::string RetirarAcentos(std::string_view texto);

}  // namespace zv
