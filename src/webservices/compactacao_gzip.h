#pragma once
// The message of the synchronous CT-e reception: the document as one gzip member, Base64-encoded.
#include <string>
#include <string_view>

namespace zv {

// One gzip member: fixed 10-byte header (deflate, no flags, time 0, extra flags 0, system 0), a
// raw deflate stream (default level, window bits -15, memory level 9) and the CRC-32 and length
// of the text, little-endian. Raises zv::Erro when zlib fails.
std::string CompactarGzip(std::string_view texto);

// CompactarGzip followed by Base64 (standard alphabet, no line breaks).
std::string CompactarECodificar(std::string_view texto);

}  // namespace zv
