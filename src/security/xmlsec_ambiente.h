#pragma once
// The XML-DSig library (xmlsec over OpenSSL), started once per process on first use.
#include <string>

namespace zv {

// Starts libxml2 and xmlsec once; later calls return at once. Raises zv::Erro when the library
// cannot start. Base64 values come out on one line (no line size limit in practice).
void IniciarXmlSec();
// The last error xmlsec reported on this thread (it never prints them), and a way to clear it.
std::string UltimoErroXmlSec();
void LimparErroXmlSec();

}  // namespace zv
