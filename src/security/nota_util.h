#pragma once
// Text routines shared by the fiscal web services of every document kind: escaping of requests,
// the letters of answers' entities and the decimal-separator reset that ends every web-service
// call.
#include <string>
#include <string_view>

namespace zv::NotaUtil {

// A text for a request: "&", "<", ">", '"' and "'" escaped; a text that is not UTF-8 is taken as
// Windows-1252.
std::string CodificarTextoXml(std::string_view texto);
// The Portuguese-letter entities an authority may send ("&ecirc;"), which XML does not define,
// replaced by their letters; nothing else changes (no markup can come out of it).
std::string LetrasDasEntidades(std::string_view texto);
// Sets the process-wide decimal separator back to ",".
void AjustarSeparadorDecimal();

}  // namespace zv::NotaUtil
