/*
 * Decodes the Base64 text and inflates the single gzip member it holds, stopping once the output
 * passes a byte limit.
 */
#include "descompactacao.h"

#include <zlib.h>

#include "platform/base64.h"
#include "platform/erro.h"

namespace zv::sim {

namespace {

ResultadoDescompactacao Inflar(const std::string& gzip, std::size_t limite, std::string& saida) {
  z_stream z{};
  // 16 + MAX_WBITS makes zlib accept only a gzip wrapper, so a raw or zlib-wrapped stream fails.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return ResultadoDescompactacao::Invalido;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
  z.avail_in = static_cast<uInt>(gzip.size());
  char bloco[32768];
  int rc = Z_OK;
  auto resultado = ResultadoDescompactacao::Ok;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(bloco);
    z.avail_out = sizeof bloco;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      resultado = ResultadoDescompactacao::Invalido;
      break;
    }
    saida.append(bloco, sizeof bloco - z.avail_out);
    // The limit is checked after each block of at most 32 KiB, so the output ends at most one
    // block past limite; the partial output stays in saida.
    if (saida.size() > limite) {
      resultado = ResultadoDescompactacao::Excedido;
      break;
    }
  }
  // Anything after the member (or a member cut short) is not what the client was to send.
  if (resultado == ResultadoDescompactacao::Ok && (rc != Z_STREAM_END || z.avail_in != 0)) {
    resultado = ResultadoDescompactacao::Invalido;
  }
  inflateEnd(&z);
  return resultado;
}

}  // namespace

ResultadoDescompactacao AbrirMensagemCompactada(std::string_view base64, std::size_t limite,
                                                std::string& xml) {
  // Cleared first, so a failure leaves nothing from an earlier call in xml.
  xml.clear();
  std::string gzip;
  try {
    gzip = DecodificarBase64(base64);
  } catch (const Erro&) {
    return ResultadoDescompactacao::Invalido;
  }
  // A gzip member's fixed header and trailer alone take 18 bytes, so anything shorter is refused
  // before zlib sees it.
  if (gzip.size() < 18) return ResultadoDescompactacao::Invalido;
  return Inflar(gzip, limite, xml);
}

}  // namespace zv::sim
