#pragma once
// Files handed in by the calling system (CT-e and event XML, TXT descriptions, correction data):
// their size is checked before a byte is parsed, and their text becomes UTF-8 by one rule.
#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

// The authority takes a CT-e message of at most 500 KB; a stored cteProc adds its protocol. A
// file above this size is no document the authority could have taken, and parsing it costs
// time the caller does not expect (the XML parser's attribute checks are quadratic).
inline constexpr std::uintmax_t kTamanhoMaximoEntrada = 600 * 1024;

// The bytes of the file, refused with zv::Erro when it cannot be read or is larger than
// kTamanhoMaximoEntrada (checked before reading).
std::string LerArquivoEntrada(const std::string& caminho);

// UTF-8 text kept as it is; text with no valid multi-byte UTF-8 sequence at all taken as
// Windows-1252; text with valid multi-byte sequences and invalid bytes (a UTF-8 file with stray
// bytes) refused with zv::Erro naming the line and column of the first invalid byte, since
// guessing would garble every accent of the file.
std::string TextoEntradaParaUtf8(std::string_view bytes);

// The text without the byte-order mark editors on Windows often start a UTF-8 file with (it is no
// part of the first line).
std::string_view SemMarcaDeOrdem(std::string_view conteudo);

}  // namespace zv
