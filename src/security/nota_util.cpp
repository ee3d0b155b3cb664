/*
 * Converts text on its way to and from the fiscal web services and resets the shared number
 * format. A request text is first brought to UTF-8 and then escaped. An answer's accented-letter
 * entities are turned back into letters with one replace-all pass per table entry.
 */
#include "security/nota_util.h"

#include <utility>

#include "document/auxiliar.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"

namespace zv::NotaUtil {

namespace {

// Entities of the Portuguese letters an authority may send, and the letters.
constexpr std::pair<std::string_view, std::string_view> kEntidadesAcentos[] = {
    {"&aacute;", "á"}, {"&Aacute;", "Á"}, {"&acirc;", "â"},  {"&Acirc;", "Â"},  {"&atilde;", "ã"},
    {"&Atilde;", "Ã"}, {"&agrave;", "à"}, {"&Agrave;", "À"}, {"&eacute;", "é"}, {"&Eacute;", "É"},
    {"&ecirc;", "ê"},  {"&Ecirc;", "Ê"},  {"&iacute;", "í"}, {"&Iacute;", "Í"}, {"&oacute;", "ó"},
    {"&Oacute;", "Ó"}, {"&otilde;", "õ"}, {"&Otilde;", "Õ"}, {"&ocirc;", "ô"},  {"&Ocirc;", "Ô"},
    {"&uacute;", "ú"}, {"&Uacute;", "Ú"}, {"&uuml;", "ü"},   {"&Uuml;", "Ü"},   {"&ccedil;", "ç"},
    {"&Ccedil;", "Ç"},
};

}  // namespace

std::string CodificarTextoXml(std::string_view texto) {
  return EscaparXml(TextoExternoParaUtf8(texto));
}

std::string LetrasDasEntidades(std::string_view texto) {
  std::string s(texto);
  // A text with no ampersand can hold no entity, so it is returned as is.
  if (s.find('&') == std::string::npos) return s;
  // The letters contain no '&', so a replacement can never form an entity that a later entry would
  // match.
  for (const auto& [entidade, letra] : kEntidadesAcentos)
    s = SubstituirTodos(std::move(s), entidade, letra);
  return s;
}

void AjustarSeparadorDecimal() {
  Formato().separadorDecimal = ',';
}

}  // namespace zv::NotaUtil
