// Reading an answer's framing from a byte stream, fed in pieces of every size: the body each
// kind of answer carries, and the failure each broken or oversized stream gives.
#include "webservices/resposta_http.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "webservices/falha_transporte.h"

namespace {

using zv::TFalhaTransporte;

// Hands `texto` out `passo` bytes at a time.
zv::TRespostaHttp Ler(const std::string& texto, std::size_t passo) {
  // pos counts the bytes already handed out; the lambda captures it by reference, so it carries
  // over from one read call to the next.
  std::size_t pos = 0;
  return zv::LerRespostaHttp([&](char* buf, std::size_t max) {
    // n is the smallest of the reader's room, the step and what is left of the text. With a
    // 10-byte text and step 7, the reads give 7, then 3, then 0. The final 0 marks the end of the
    // stream, which is how the "nothing" case below yields an empty stream.
    const std::size_t n = std::min({max, passo, texto.size() - pos});
    std::memcpy(buf, texto.data() + pos, n);
    pos += n;
    return n;
  });
}

// Each kind of framing must give the same status and body however the stream is cut. In "length",
// bytes past Content-Length are dropped. In "chunked", Transfer-Encoding wins over Content-Length
// 99, the ";ext=1" extension is skipped, sizes are hex (4 gives "<ret", A gives the 10 bytes
// "orno></ret"), and the trailer after the 0 chunk is ignored. "until close" has no length, so it
// reads to the end. 1xx answers are skipped, and the header name matches in lower case.
TEST(LerRespostaHttp, CorpoDeCadaFormaDeResposta) {
  const struct {
    const char* nome;
    std::string texto;
    int status;
    std::string corpo;
  } casos[] = {
      {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nabcdeEXTRA", 200, "abcde"},
      {"chunked",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 99\r\n\r\n"
       "4;ext=1\r\n<ret\r\nA\r\norno></ret\r\n0\r\nX-Trailer: 1\r\n\r\n",
       200, "<retorno></ret"},
      {"until close", "HTTP/1.0 500 Internal Server Error\r\nServer: x\r\n\r\n<Fault/>", 500,
       "<Fault/>"},
      {"interim answers",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\n"
       "HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nok",
       200, "ok"},
      {"no content", "HTTP/1.1 204 No Content\r\n\r\n", 204, ""},
      {"empty body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 200, ""},
  };
  for (const auto& c : casos) {
    // Step 1 splits every CRLF and size line, 7 splits them at uneven points, and 1 MiB hands the
    // whole text over in one read.
    for (const std::size_t passo : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
      // A failure message then names both the case and the step size.
      SCOPED_TRACE(std::string(c.nome) + " / " + std::to_string(passo));
      const zv::TRespostaHttp r = Ler(c.texto, passo);
      EXPECT_EQ(r.status, c.status);
      EXPECT_EQ(r.corpo, c.corpo);
    }
  }
  // TextoDoStatus returns the reason phrase that follows the status code in a status line.
  EXPECT_EQ(zv::TextoDoStatus("HTTP/1.1 404 Not Found"), "Not Found");
}

// Each broken stream must throw TErroTransporte with the listed kind and cause. For NadaRecebido
// and Excedeu the cause is expected to be empty.
TEST(LerRespostaHttp, FluxoQuebradoOuGrandeDemais) {
  // This is the decimal text of one past kTamanhoMaximoResposta, so the "length over the cap" case
  // declares just too much.
  const std::string grande = std::to_string(zv::kTamanhoMaximoResposta + 1);
  // Some causes carry worked numbers. In "body cut", 10 bytes are declared and 3 arrive, leaving
  // 7. In "chunk cut", hex 10 is 16 bytes and only 3 arrive. In "no last chunk", the stream ends
  // before the 0 chunk. In "head without end", a header line longer than kTamanhoMaximoCabeca
  // never reaches its CRLF.
  const struct {
    const char* nome;
    std::string texto;
    TFalhaTransporte falha;
    const char* causa;
  } casos[] = {
      {"nothing", "", TFalhaTransporte::NadaRecebido, ""},
      {"head cut", "HTTP/1.1 200 OK\r\nContent-Le", TFalhaTransporte::Interrompida,
       "connection closed inside the answer's head"},
      {"body cut", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc",
       TFalhaTransporte::Interrompida, "transfer closed with 7 bytes remaining to read"},
      {"chunk cut", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nabc",
       TFalhaTransporte::Interrompida, "connection closed inside a chunk"},
      {"no last chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n",
       TFalhaTransporte::Interrompida, "connection closed inside a chunk"},
      {"bad chunk size",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n",
       TFalhaTransporte::Interrompida, "invalid chunk size"},
      {"bad length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nabc",
       TFalhaTransporte::Interrompida, "invalid Content-Length"},
      {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
       TFalhaTransporte::Interrompida, "invalid Content-Length"},
      {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", TFalhaTransporte::Interrompida, "not an HTTP answer"},
      {"length over the cap", "HTTP/1.1 200 OK\r\nContent-Length: " + grande + "\r\n\r\nabc",
       TFalhaTransporte::Excedeu, ""},
      {"chunk over the cap",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFF\r\nabc",
       TFalhaTransporte::Excedeu, ""},
      {"head without end", "HTTP/1.1 200 OK\r\nX: " + std::string(zv::kTamanhoMaximoCabeca, 'a'),
       TFalhaTransporte::Interrompida, "line too long"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    try {
      // A step of 5 cuts every case mid-line at least once.
      Ler(c.texto, 5);
      // This is reached only when reading returned instead of throwing.
      ADD_FAILURE() << "no failure";
    } catch (const zv::TErroTransporte& e) {
      EXPECT_EQ(e.falha, c.falha);
      EXPECT_EQ(e.causa, c.causa);
    }
  }
  // Without a length, an answer past the cap is cut off, not kept whole in memory.
  std::size_t entregue = 0;
  try {
    // The first call sends a head with no length. Every later call fills the whole buffer with 'x'
    // and never returns 0, so only the size cap can end the read. entregue totals every byte
    // handed out.
    zv::LerRespostaHttp([&](char* buf, std::size_t max) {
      const std::string cabeca = "HTTP/1.1 200 OK\r\n\r\n";
      if (entregue == 0) {
        std::memcpy(buf, cabeca.data(), cabeca.size());
        entregue = cabeca.size();
        return cabeca.size();
      }
      std::memset(buf, 'x', max);
      entregue += max;
      return max;
    });
    ADD_FAILURE() << "no failure";
  } catch (const zv::TErroTransporte& e) {
    EXPECT_EQ(e.falha, TFalhaTransporte::Excedeu);
  }
  // The reader must be stopped within 1 MiB past the cap. It must not keep pulling bytes until the
  // stream ends.
  EXPECT_LT(entregue, zv::kTamanhoMaximoResposta + (1u << 20));
}

}  // namespace
