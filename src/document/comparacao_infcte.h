#pragma once
// Compares the infCte group of two CT-e texts element by element: the file a CT-e was read from
// and the XML the writer makes again from the model. Whatever the model could not hold shows up
// as a difference, so it is reported instead of silently dropped (and a re-sent file is known to
// carry what the file held).
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// One line per difference, in document order, with the element's path from infCte:
//   "<path>: ausente no CT-e gerado"          element (or attribute) of the original only
//   "<path>: acrescentado no CT-e gerado"     element (or attribute) of the rewritten text only
//   "<path>: 'a' gerado como 'b'"             same element, other text or attribute value
// Elements are matched by local name (namespace prefixes aside) in order; texts are compared as
// parsed (entities decoded). Signatures and everything outside infCte are not compared. A text
// that is not XML or has no infCte gives one line saying so.
std::vector<std::string> DiferencasInfCte(std::string_view original, std::string_view reescrito);

}  // namespace zv
