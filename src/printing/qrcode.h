#pragma once
// The QR code of the DACTE: a QR symbol (error correction L, encoding mode chosen from the text)
// drawn one pixel per module, quiet zone included, black on white.
#include <memory>
#include <string>

#include "printing/bitmap.h"

namespace zv {

// The encoder as the bitmap builder uses it: text in, module matrix out.
class TCodificadorQR {
 public:
  TCodificadorQR();
  ~TCodificadorQR();
  TCodificadorQR(const TCodificadorQR&) = delete;
  TCodificadorQR& operator=(const TCodificadorQR&) = delete;

  // Raises zv::Erro when the text cannot be encoded.
  void DefinirTexto(const std::string& texto);
  // 0 to 100; other values are refused (false) and leave the previous zone.
  bool DefinirZonaSilenciosa(int modulos);
  int ZonaSilenciosa() const { return zona_; }
  // Symbol modules plus the quiet zone on both sides.
  int Linhas() const;
  int Colunas() const { return Linhas(); }
  // Positions in the quiet zone are light.
  bool Escuro(int linha, int coluna) const;

 private:
  struct Simbolo;
  std::unique_ptr<Simbolo> simbolo_;
  int zona_ = 4;
};

// The bitmap of the QR code of `texto`: (modules + 8) pixels square.
TBitmap GerarImagemQRCode(const std::string& texto);

}  // namespace zv
