/*
 * Wraps the qrencode library: DefinirTexto encodes a text into a symbol held by the private
 * Simbolo owner, and Linhas and Escuro then read that symbol's module matrix with the quiet zone
 * added on every side. GerarImagemQRCode calls them in that order, text first and then a
 * four-module zone, and sets one black pixel per dark module, leaving every other pixel of the
 * bitmap as it was created.
 */
#include "printing/qrcode.h"

#include <qrencode.h>

#include "platform/erro.h"

namespace zv {

// Owns the encoder's QRcode and frees it on destruction; copying is deleted so it is freed only
// once.
struct TCodificadorQR::Simbolo {
  explicit Simbolo(QRcode* q) : qr(q) {}
  ~Simbolo() { QRcode_free(qr); }
  Simbolo(const Simbolo&) = delete;
  Simbolo& operator=(const Simbolo&) = delete;
  QRcode* qr;
};

TCodificadorQR::TCodificadorQR() = default;
TCodificadorQR::~TCodificadorQR() = default;

void TCodificadorQR::DefinirTexto(const std::string& texto) {
  // QR_MODE_8 with case sensitivity lets the library split the text into numeric, alphanumeric
  // and byte segments as they fit best: the automatic mode.
  QRcode* q =
      texto.empty() ? nullptr : QRcode_encodeString(texto.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
  // An empty text never reaches the encoder and fails like a failed encoding; the earlier symbol
  // stays, since simbolo_ changes only on success.
  if (!q) throw Erro("Não foi possível gerar o QR Code do texto informado");
  simbolo_ = std::make_unique<Simbolo>(q);
}

bool TCodificadorQR::DefinirZonaSilenciosa(int modulos) {
  if (modulos < 0 || modulos > 100) return false;
  zona_ = modulos;
  return true;
}

int TCodificadorQR::Linhas() const {
  // A 21-module symbol with a zone of 4 gives 21 + 8 = 29; with no symbol, only the zone counts.
  return (simbolo_ ? simbolo_->qr->width : 0) + 2 * zona_;
}

bool TCodificadorQR::Escuro(int linha, int coluna) const {
  if (!simbolo_) return false;
  const int r = linha - zona_, c = coluna - zona_;
  const int n = simbolo_->qr->width;
  if (r < 0 || c < 0 || r >= n || c >= n) return false;
  // The matrix is row-major, n bytes per row, and the lowest bit of each byte marks a dark module.
  return (simbolo_->qr->data[r * n + c] & 1) != 0;
}

TBitmap GerarImagemQRCode(const std::string& texto) {
  TCodificadorQR qr;
  qr.DefinirTexto(texto);
  qr.DefinirZonaSilenciosa(4);
  TBitmap bitmap(qr.Colunas(), qr.Linhas());
  for (int r = 0; r < qr.Linhas(); ++r)
    for (int c = 0; c < qr.Colunas(); ++c)
      if (qr.Escuro(r, c)) bitmap.DefinirPixel(c, r, 0, 0, 0);
  return bitmap;
}

}  // namespace zv
