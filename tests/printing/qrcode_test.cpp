// The QR code bitmap: symbol size, quiet zone, colours, its BMP form, and that a reader gets the
// text back.
#include "printing/qrcode.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/erro.h"
#include "printing/bitmap.h"
#include "printing/leitura_pdf.h"
#include "support/test_support.h"

namespace {

const std::string kUrl =
    "https://homologacao.nfe.fazenda.sp.gov.br/CTeConsulta/qrCode?chCTe="
    "35240312345678000195570010000012341000012345&tpAmb=2";

TEST(QRCode, BitmapTemModulosMaisOitoEZonaSilenciosaBranca) {
  // 100 lower-case letters need byte mode: version 5 at level L, 37 modules.
  const zv::TBitmap versao5 = zv::GerarImagemQRCode(std::string(100, 'a'));
  // The 37 modules plus a 4-module quiet zone on each side, one pixel per module, give 37 + 2 × 4
  // = 45.
  EXPECT_EQ(versao5.Largura(), 45);
  EXPECT_EQ(versao5.Altura(), 45);

  const zv::TBitmap b = zv::GerarImagemQRCode(kUrl);
  ASSERT_EQ(b.Largura(), b.Altura());
  // Removes the 4-module quiet zone from both sides, leaving the symbol's own width.
  const int modulos = b.Largura() - 8;
  // Version 1 has 21 modules and version 2 has 25, so a valid width minus 17 is a multiple of 4.
  EXPECT_EQ((modulos - 17) % 4, 0) << "a QR symbol has 17 + 4 x version modules";
  int escuros = 0;
  for (int y = 0; y < b.Altura(); ++y) {
    for (int x = 0; x < b.Largura(); ++x) {
      const std::uint32_t p = b.Pixel(x, y);
      ASSERT_TRUE(p == 0 || p == 0xFFFFFF) << "only black and white";
      // Pixels within 4 of any edge belong to the quiet zone.
      const bool zona = x < 4 || y < 4 || x >= b.Largura() - 4 || y >= b.Altura() - 4;
      if (zona) {
        ASSERT_EQ(p, 0xFFFFFFu) << "quiet zone at " << x << "," << y;
      }
      if (p == 0) ++escuros;
    }
  }
  // Finder pattern corners right after the quiet zone, and its light separator ring.
  EXPECT_EQ(b.Pixel(4, 4), 0u);
  // Offset 6 from the symbol corner is the opposite corner of the 7 × 7 finder, which is also
  // dark.
  EXPECT_EQ(b.Pixel(4 + 6, 4 + 6), 0u);
  // Offset 1 lies in the light ring between the finder's dark border and its dark 3 × 3 centre.
  EXPECT_EQ(b.Pixel(4 + 1, 4 + 1), 0xFFFFFFu);
  // Width minus 5 is the last symbol column, the outer corner of the top-right finder.
  EXPECT_EQ(b.Pixel(b.Largura() - 5, 4), 0u);
  // A loose floor: more than a quarter of the symbol's area must be dark.
  EXPECT_GT(escuros, modulos * modulos / 4);
}

TEST(QRCode, ZonaSilenciosaForaDeZeroACemERecusada) {
  zv::TCodificadorQR qr;
  qr.DefinirTexto("ABC123");
  // Linhas includes the default 4-module zone on both sides, so subtracting 8 leaves the symbol.
  const int simbolo = qr.Linhas() - 8;
  // Both out-of-range values are refused, and the zone stays at its default of 4.
  EXPECT_FALSE(qr.DefinirZonaSilenciosa(101));
  EXPECT_FALSE(qr.DefinirZonaSilenciosa(-1));
  EXPECT_EQ(qr.ZonaSilenciosa(), 4);
  EXPECT_TRUE(qr.DefinirZonaSilenciosa(0));
  EXPECT_EQ(qr.Linhas(), simbolo);
  // With no quiet zone, cell (0,0) is the top-left finder corner.
  EXPECT_TRUE(qr.Escuro(0, 0));
  EXPECT_TRUE(qr.DefinirZonaSilenciosa(100));
  // 100 modules on each side add 200 columns.
  EXPECT_EQ(qr.Colunas(), simbolo + 200);
  // (99,99) is the last zone cell, and (100,100) is the finder corner.
  EXPECT_FALSE(qr.Escuro(99, 99));
  EXPECT_TRUE(qr.Escuro(100, 100));
  EXPECT_THROW(qr.DefinirTexto(""), zv::Erro);
}

TEST(QRCode, BmpIdaEVoltaELeitorRecuperaOTexto) {
  const zv::TBitmap b = zv::GerarImagemQRCode(kUrl);
  const std::string bmp = zv::BitmapParaBMP(b);
  ASSERT_EQ(bmp.substr(0, 2), "BM");
  // Each 24-bit row takes 3 bytes per pixel, padded up to a multiple of 4: 45 pixels give 135
  // bytes, padded to 136.
  const std::size_t linha = ((static_cast<std::size_t>(b.Largura()) * 3 + 3) / 4) * 4;
  // 54 bytes of headers (a 14-byte file header plus a 40-byte info header), with no palette.
  EXPECT_EQ(bmp.size(), 54 + linha * static_cast<std::size_t>(b.Altura()));
  const zv::TBitmap lido = zv::BMPParaBitmap(bmp);
  ASSERT_EQ(lido.Largura(), b.Largura());
  ASSERT_EQ(lido.Altura(), b.Altura());
  EXPECT_EQ(lido.Rgb(), b.Rgb());

  if (!zvtest::TemLeitorDeCodigos()) GTEST_SKIP() << "zbarimg not installed";
  // Readers want more than one pixel per module: enlarge 8 times.
  zv::TBitmap grande(b.Largura() * 8, b.Altura() * 8);
  for (int y = 0; y < grande.Altura(); ++y)
    for (int x = 0; x < grande.Largura(); ++x)
      if (b.Pixel(x / 8, y / 8) == 0) grande.DefinirPixel(x, y, 0, 0, 0);
  zvtest::PastaTemporaria pasta;
  zvtest::GravarTexto(pasta.Arquivo("qr.bmp"), zv::BitmapParaBMP(grande));
  // zbarimg puts the symbology in front of each decoded text.
  EXPECT_EQ(zvtest::CodigosDaImagem(pasta.Arquivo("qr.bmp")),
            std::vector<std::string>{"QR-Code:" + kUrl});
}

TEST(Bitmap, LeBmpDePaletaDeUmBitDeCimaParaBaixo) {
  // 3 x 2 pixels, 1 bit per pixel, top-down rows, palette black/white.
  std::string bmp = "BM";
  auto le = [&bmp](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // File size: 14-byte file header, 40-byte info header, 8-byte palette and two 4-byte rows make
  // 70 bytes.
  le(14 + 40 + 8 + 8, 4);
  le(0, 4);
  // Pixel data starts right after the palette.
  le(14 + 40 + 8, 4);
  le(40, 4);
  le(3, 4);
  // A height of -2 means two rows stored top-down.
  le(static_cast<std::uint32_t>(-2), 4);
  // One plane and 1 bit per pixel.
  le(1, 2);
  le(1, 2);
  // No compression, then 8 bytes of pixel data, then zero resolutions.
  le(0, 4);
  le(8, 4);
  le(0, 4);
  le(0, 4);
  // Two palette entries: index 0 is black and index 1 is white.
  le(2, 4);
  le(0, 4);
  le(0x000000, 4);
  le(0xFFFFFF, 4);
  le(0xA0, 4);  // 1 0 1
  le(0x40, 4);  // 0 1 0
  const zv::TBitmap b = zv::BMPParaBitmap(bmp);
  ASSERT_EQ(b.Largura(), 3);
  ASSERT_EQ(b.Altura(), 2);
  // The high bit is pixel 0. In 0xA0, pixel 0 takes entry 1 (white) and pixel 1 takes entry 0
  // (black).
  EXPECT_EQ(b.Pixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(b.Pixel(1, 0), 0u);
  EXPECT_EQ(b.Pixel(1, 1), 0xFFFFFFu);
  EXPECT_EQ(b.Pixel(2, 1), 0u);
  // Keeping 64 of the 70 bytes leaves less pixel data than the header declares.
  EXPECT_THROW(zv::BMPParaBitmap(bmp.substr(0, bmp.size() - 6)), zv::Erro);
  EXPECT_THROW(zv::BMPParaBitmap("PNG"), zv::Erro);
}

}  // namespace
