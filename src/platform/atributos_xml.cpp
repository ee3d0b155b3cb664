#include "platform/atributos_xml.h"

namespace zv {

std::string AtributosEmExcesso(std::string_view t) {
  std::size_t i = 0;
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
      // A start tag: attribute values are quoted and never hold '<'.
      std::size_t atributos = 0;
      char aspas = 0;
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
      if (atributos > kMaximoAtributosPorElemento)
        return "elemento com " + std::to_string(atributos) + " atributos (máximo " +
               std::to_string(kMaximoAtributosPorElemento) + ")";
    }
  }
  return {};
}

}  // namespace zv
