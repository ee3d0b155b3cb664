/*
 * Builds a gzip member by hand around a raw deflate stream. The CRC-32 is computed block by block
 * alongside the compression. Input is fed in 32 KiB blocks through a Deflate object that owns the
 * zlib state. Each step drains output into the result until zlib has nothing left. The header
 * comes first, the deflate data is appended as it is produced, and the trailer closes the member.
 */
#include "webservices/compactacao_gzip.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

#include "platform/base64.h"
#include "platform/erro.h"

namespace zv {

namespace {

// Size of both the input blocks and the output buffer of each deflate step.
constexpr std::size_t kBloco = 32768;

void AcrescentarLE32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Owns the deflate state so that an exception never leaks it.
class Deflate {
 public:
  Deflate() {
    if (deflateInit2(&z_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
      throw Erro("Falha ao iniciar a compactação do documento");
  }
  ~Deflate() { deflateEnd(&z_); }
  Deflate(const Deflate&) = delete;
  Deflate& operator=(const Deflate&) = delete;

  // Repeats while a step fills the whole buffer, since more output may be waiting. On the final
  // block it also repeats until zlib reports the stream's end.
  void Passo(std::string_view entrada, bool fim, std::string& saida) {
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entrada.data()));
    z_.avail_in = static_cast<uInt>(entrada.size());
    unsigned char buf[kBloco];
    int r;
    do {
      z_.next_out = buf;
      z_.avail_out = sizeof buf;
      r = deflate(&z_, fim ? Z_FINISH : Z_NO_FLUSH);
      if (r == Z_STREAM_ERROR) throw Erro("Falha ao compactar o documento");
      saida.append(reinterpret_cast<const char*>(buf), sizeof buf - z_.avail_out);
    } while (z_.avail_out == 0 || (fim && r != Z_STREAM_END));
  }

 private:
  z_stream z_{};
};

}  // namespace

std::string CompactarGzip(std::string_view texto) {
  static const char kCabecalho[10] = {'\x1F', '\x8B', '\x08', 0, 0, 0, 0, 0, 0, 0};
  std::string saida(kCabecalho, sizeof kCabecalho);
  Deflate deflate;
  uLong crc = crc32(0L, Z_NULL, 0);
  std::size_t pos = 0;
  // A do-while, so empty text still makes one finishing step and yields a complete empty stream.
  // Text of 70000 bytes goes in as 32768, 32768 and 4464 bytes, finishing on the third.
  do {
    const std::size_t n = std::min(kBloco, texto.size() - pos);
    const std::string_view bloco = texto.substr(pos, n);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bloco.data()), static_cast<uInt>(n));
    pos += n;
    deflate.Passo(bloco, pos >= texto.size(), saida);
  } while (pos < texto.size());
  AcrescentarLE32(saida, static_cast<std::uint32_t>(crc));
  // Only the low 32 bits of the length are kept.
  AcrescentarLE32(saida, static_cast<std::uint32_t>(texto.size() & 0xFFFFFFFFu));
  return saida;
}

std::string CompactarECodificar(std::string_view texto) {
  return CodificarBase64(CompactarGzip(texto));
}

}  // namespace zv
