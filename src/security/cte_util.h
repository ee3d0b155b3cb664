#pragma once
// CT-e specific routines of the web-service layer. The namespace is open: the signature, the
// schema checks and the endpoint table add their own operations in their own headers.
#include <string>
#include <string_view>

namespace zv::CTeUtil {

// The first element `nome` of an answer, from "<" to the ">" of its end tag, start-tag
// attributes kept; the "ns1:" prefixed name is used when it occurs. "" when absent.
std::string ExtrairElemento(std::string_view resposta, std::string_view nome);

}  // namespace zv::CTeUtil
