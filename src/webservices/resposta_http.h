#pragma once
// Reading an HTTP/1.1 answer from a byte stream: interim 1xx answers skipped, then the body as
// the head says (chunked, Content-Length, or up to the end of the stream), within a size cap.
#include <cstddef>
#include <functional>
#include <string>

namespace zv {

// An answer larger than this is not an authority's answer: reading stops instead of filling
// memory. The head of an answer (status line and headers) is far smaller.
inline constexpr std::size_t kTamanhoMaximoResposta = 64u * 1024u * 1024u;
inline constexpr std::size_t kTamanhoMaximoCabeca = 64u * 1024u;

struct TRespostaHttp {
  std::string linhaStatus;  // "HTTP/1.1 200 OK"
  int status = 0;
  std::string corpo;
};

// `receber` fills up to `max` bytes and returns how many, 0 at the end of the stream. Raises
// TErroTransporte: NadaRecebido when the stream ends before its first byte, Excedeu past the
// cap, Interrompida for a stream cut short or that is not an HTTP answer.
TRespostaHttp LerRespostaHttp(const std::function<std::size_t(char*, std::size_t)>& receber);

// "HTTP/1.1 404 Not Found" -> "Not Found".
std::string TextoDoStatus(const std::string& linhaStatus);

}  // namespace zv
