/*
 * Scans raw XML text for start tags, without parsing it. Comments, CDATA sections, processing
 * instructions, declarations and end tags are skipped to their closing markers. Inside a start
 * tag, each '=' outside quotes counts as one attribute. The first tag over
 * kMaximoAtributosPorElemento yields a Portuguese message; otherwise the result is empty.
 */
#include "platform/atributos_xml.h"

#include <algorithm>

namespace zv {

std::string AtributosEmExcesso(std::string_view t) {
  std::size_t i = 0;
  // Moves i just past the closing marker; a marker that never comes moves i to the end of the text
  // and ends the scan.
  const auto pular = [&](std::string_view fim) {
    const std::size_t p = t.find(fim, i);
    i = p == std::string_view::npos ? t.size() : p + fim.size();
  };
  while ((i = t.find('<', i)) != std::string_view::npos) {
    const std::string_view resto = t.substr(i);
    if (resto.starts_with("<!--")) {
      pular("-->");
    } else if (resto.starts_with("<![CDATA[")) {
      pular("]]>");
    } else if (resto.starts_with("<?")) {
      pular("?>");
    } else if (resto.starts_with("<!") || resto.starts_with("</")) {
      pular(">");
    } else {
      // A start tag: attribute values are quoted and never hold '<'. Namespace declarations are
      // attributes to the parser and count as such.
      const std::size_t inicio = i;
      std::size_t atributos = 0;
      char aspas = 0;
      // In `<a x="1" y='=' >` the count is 2: the '=' inside the quotes is ignored. A '<' or '>'
      // outside quotes ends the tag.
      for (++i; i < t.size(); ++i) {
        const char c = t[i];
        if (aspas) {
          if (c == aspas) aspas = 0;
        } else if (c == '"' || c == '\'') {
          aspas = c;
        } else if (c == '=') {
          ++atributos;
        } else if (c == '>' || c == '<') {
          break;
        }
      }
      if (atributos > kMaximoAtributosPorElemento) {
        const std::string_view tag = t.substr(inicio + 1);
        // The name stops at the first blank, '/', '>', '=' or quote, and is never longer than 64
        // characters.
        const std::size_t fimNome = std::min<std::size_t>(tag.find_first_of(" \t\r\n/>=\"'"),
                                                          std::min<std::size_t>(tag.size(), 64));
        // The line number is one plus the newlines before the tag.
        const auto linha = 1 + std::count(t.begin(), t.begin() + inicio, '\n');
        return "o elemento <" + std::string(tag.substr(0, fimNome)) + "> da linha " +
               std::to_string(linha) + " tem " + std::to_string(atributos) +
               " atributos (o máximo aceito é " + std::to_string(kMaximoAtributosPorElemento) +
               " por elemento)";
      }
    }
  }
  return {};
}

}  // namespace zv
