/*
 * Reads an HTTP/1.1 answer through a caller-supplied receive function. Entrada buffers the bytes
 * received. LerRespostaHttp first takes the head up to the blank line, repeating while the status
 * is below 200. It then scans the headers and takes the body by chunked decoding, by a
 * Content-Length count, or up to the end of the stream. Every failure goes through
 * FalharTransporte with a kind for an empty stream, a cut or malformed answer, or a body over the
 * cap.
 */
#include "webservices/resposta_http.h"

#include <charconv>
#include <optional>
#include <vector>

#include "platform/texto.h"
#include "webservices/falha_transporte.h"

namespace zv {

namespace {

// The bytes received and not yet taken.
class Entrada {
 public:
  // Only a reference to the function is kept, so the function must outlive this object.
  explicit Entrada(const std::function<std::size_t(char*, std::size_t)>& receber)
      : receber_(receber) {}

  // Reads more; false at the end of the stream.
  bool Ler() {
    char buf[16384];
    const std::size_t n = receber_(buf, sizeof buf);
    if (n == 0) return false;
    // The running total tells a stream that never sent a byte from one cut later.
    recebidos_ += n;
    dados_.append(buf, n);
    return true;
  }
  // Reads until `marca` is there (at most `limite` bytes before it); its position.
  std::size_t Ate(const char* marca, std::size_t limite, const char* ondeCortada) {
    std::size_t p;
    while ((p = dados_.find(marca)) == std::string::npos) {
      // The limit is tested before each further read, so a head or chunk line without its mark
      // cannot grow the buffer without end.
      if (dados_.size() > limite) FalharTransporte(TFalhaTransporte::Interrompida, "line too long");
      if (!Ler()) {
        if (recebidos_ == 0) FalharTransporte(TFalhaTransporte::NadaRecebido, "");
        FalharTransporte(TFalhaTransporte::Interrompida, ondeCortada);
      }
    }
    return p;
  }
  // Takes `n` bytes, reading until they are there.
  std::string Tomar(std::size_t n, const std::string& ondeCortada) {
    while (dados_.size() < n)
      if (!Ler()) FalharTransporte(TFalhaTransporte::Interrompida, ondeCortada);
    std::string r = dados_.substr(0, n);
    dados_.erase(0, n);
    return r;
  }
  std::string& Dados() { return dados_; }

 private:
  const std::function<std::size_t(char*, std::size_t)>& receber_;
  std::string dados_;
  std::size_t recebidos_ = 0;
};

std::string NomeDoCabecalho(const std::string& linha) {
  // "Content-Length : 5" gives "content-length"; a line without ':' gives the whole trimmed line.
  return Minusculas(Trim(linha.substr(0, linha.find(':'))));
}

// A whole number of the given base, nothing else around it.
bool LerNumero(std::string_view texto, int base, unsigned long long& n) {
  const auto r = std::from_chars(texto.data(), texto.data() + texto.size(), n, base);
  // The whole text must be consumed: "12 " and "+12" fail, while "1a" in base 16 gives 26.
  return !texto.empty() && r.ec == std::errc() && r.ptr == texto.data() + texto.size();
}

// "a\r\nb" gives {"a", "b"}; a trailing CRLF yields a final empty line.
std::vector<std::string> Linhas(const std::string& texto) {
  std::vector<std::string> linhas;
  std::size_t i = 0;
  for (;;) {
    const std::size_t j = texto.find("\r\n", i);
    linhas.push_back(texto.substr(i, j == std::string::npos ? std::string::npos : j - i));
    if (j == std::string::npos) return linhas;
    i = j + 2;
  }
}

std::string CorpoEmPartes(Entrada& e) {
  std::string corpo;
  for (;;) {
    const std::size_t fim = e.Ate("\r\n", 1024, "connection closed inside a chunk");
    // The size line is taken with its CRLF, so the buffer then starts at the chunk data.
    const std::string linha = e.Tomar(fim + 2, "");
    // The size, then optional extensions after ';'.
    const std::string tamanho = Trim(linha.substr(0, std::min(fim, linha.find(';'))));
    unsigned long long n = 0;
    if (!LerNumero(tamanho, 16, n))
      FalharTransporte(TFalhaTransporte::Interrompida, "invalid chunk size");
    // n is tested on its own first, so that corpo.size() + n cannot wrap around.
    if (n > kTamanhoMaximoResposta || corpo.size() + n > kTamanhoMaximoResposta)
      FalharTransporte(TFalhaTransporte::Excedeu, "");
    if (n == 0) return corpo;  // trailers, if any, are not needed
    corpo += e.Tomar(static_cast<std::size_t>(n), "connection closed inside a chunk");
    // Each chunk's data must be followed by CRLF; anything else there is a framing error.
    if (e.Tomar(2, "connection closed inside a chunk") != "\r\n")
      FalharTransporte(TFalhaTransporte::Interrompida, "malformed chunk");
  }
}

}  // namespace

std::string TextoDoStatus(const std::string& linhaStatus) {
  const std::size_t a = linhaStatus.find(' ');
  if (a == std::string::npos) return {};
  const std::size_t b = linhaStatus.find(' ', a + 1);
  // Two spaces are needed: "HTTP/1.1 200" gives "".
  return b == std::string::npos ? std::string() : Trim(linhaStatus.substr(b + 1));
}

TRespostaHttp LerRespostaHttp(const std::function<std::size_t(char*, std::size_t)>& receber) {
  Entrada e(receber);
  TRespostaHttp r;
  std::vector<std::string> linhas;
  do {  // interim answers (100 Continue, ...) come before the real one
    const std::size_t fim =
        e.Ate("\r\n\r\n", kTamanhoMaximoCabeca, "connection closed inside the answer's head");
    linhas = Linhas(e.Tomar(fim, ""));
    // The blank line is discarded, so the buffer holds only bytes after the head.
    e.Tomar(4, "");
    r.linhaStatus = Trim(linhas[0]);
    const std::size_t a = r.linhaStatus.find(' ');
    unsigned long long status = 0;
    // The status is the three characters after the first space, and it must be at least 100:
    // "HTTP/1.1 20x" and "HTTP/1.1 099" both fail.
    if (!ComecaCom(r.linhaStatus, "HTTP/") || a == std::string::npos ||
        !LerNumero(std::string_view(r.linhaStatus).substr(a + 1, 3), 10, status) || status < 100)
      FalharTransporte(TFalhaTransporte::Interrompida, "not an HTTP answer");
    r.status = static_cast<int>(status);
  } while (r.status < 200);

  std::optional<unsigned long long> tamanho;
  bool partes = false;
  // Index 0 is the status line; header lines without ':' are skipped.
  for (std::size_t k = 1; k < linhas.size(); ++k) {
    const std::size_t doisPontos = linhas[k].find(':');
    if (doisPontos == std::string::npos) continue;
    const std::string nome = NomeDoCabecalho(linhas[k]);
    const std::string valor = Trim(linhas[k].substr(doisPontos + 1));
    // Any value containing "chunked" selects chunked reading, which takes precedence over
    // Content-Length.
    if (nome == "transfer-encoding" && Minusculas(valor).find("chunked") != std::string::npos)
      partes = true;
    if (nome == "content-length") {
      unsigned long long n = 0;
      // A repeated Content-Length is accepted only with the same value: 5 and 5 pass, 5 and 6
      // fail.
      if (!LerNumero(valor, 10, n) || (tamanho && *tamanho != n))
        FalharTransporte(TFalhaTransporte::Interrompida, "invalid Content-Length");
      tamanho = n;
    }
  }
  // These statuses carry no body, whatever the headers say.
  if (r.status == 204 || r.status == 304) return r;
  if (partes) {
    r.corpo = CorpoEmPartes(e);
  } else if (tamanho) {
    // The cap is checked before narrowing to size_t.
    if (*tamanho > kTamanhoMaximoResposta) FalharTransporte(TFalhaTransporte::Excedeu, "");
    const std::size_t n = static_cast<std::size_t>(*tamanho);
    // Bytes already buffered after the head count towards n.
    while (e.Dados().size() < n)
      if (!e.Ler())
        FalharTransporte(TFalhaTransporte::Interrompida, "transfer closed with " +
                                                             std::to_string(n - e.Dados().size()) +
                                                             " bytes remaining to read");
    r.corpo = e.Dados().substr(0, n);
  } else {
    // With neither framing, the body is everything up to the end of the stream, failing as soon as
    // it passes the cap.
    while (e.Ler())
      if (e.Dados().size() > kTamanhoMaximoResposta)
        FalharTransporte(TFalhaTransporte::Excedeu, "");
    r.corpo = std::move(e.Dados());
  }
  return r;
}

}  // namespace zv
