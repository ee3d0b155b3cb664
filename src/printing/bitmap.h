#pragma once
// A plain RGB raster and its BMP file form: the QR code travels to the report as BMP bytes and
// is turned back into pixels for the PDF.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class TBitmap {
 public:
  TBitmap() = default;
  // White, `largura` x `altura` pixels.
  TBitmap(int largura, int altura);

  int Largura() const { return largura_; }
  int Altura() const { return altura_; }
  void DefinirPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b);
  // Packed R, G, B per pixel, rows from the top.
  const std::vector<std::uint8_t>& Rgb() const { return rgb_; }
  std::uint32_t Pixel(int x, int y) const;  // 0xRRGGBB

 private:
  int largura_ = 0;
  int altura_ = 0;
  std::vector<std::uint8_t> rgb_;
};

// A 24-bit uncompressed BMP file.
std::string BitmapParaBMP(const TBitmap& bitmap);
// Reads an uncompressed BMP of 1, 4, 8, 24 or 32 bits per pixel; raises zv::Erro otherwise.
TBitmap BMPParaBitmap(std::string_view bytes);

}  // namespace zv
