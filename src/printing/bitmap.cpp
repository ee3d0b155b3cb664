#include "printing/bitmap.h"

#include <cstdlib>

#include "platform/erro.h"

namespace zv {

namespace {

constexpr std::size_t kCabecalhoArquivo = 14;
constexpr std::size_t kCabecalhoInfo = 40;

void GravarLE(std::string& s, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t LerLE(std::string_view s, std::size_t pos, int bytes) {
  if (pos + static_cast<std::size_t>(bytes) > s.size()) throw Erro("Arquivo BMP truncado");
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[pos + i])) << (8 * i);
  return v;
}

std::size_t BytesPorLinha(int largura, int bits) {
  return ((static_cast<std::size_t>(largura) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
}

}  // namespace

TBitmap::TBitmap(int largura, int altura)
    : largura_(largura),
      altura_(altura),
      rgb_(static_cast<std::size_t>(largura) * static_cast<std::size_t>(altura) * 3, 255) {}

void TBitmap::DefinirPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const std::size_t i = (static_cast<std::size_t>(y) * largura_ + x) * 3;
  rgb_[i] = r;
  rgb_[i + 1] = g;
  rgb_[i + 2] = b;
}

std::uint32_t TBitmap::Pixel(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * largura_ + x) * 3;
  return (static_cast<std::uint32_t>(rgb_[i]) << 16) | (rgb_[i + 1] << 8) | rgb_[i + 2];
}

std::string BitmapParaBMP(const TBitmap& bitmap) {
  const std::size_t linha = BytesPorLinha(bitmap.Largura(), 24);
  const std::size_t imagem = linha * static_cast<std::size_t>(bitmap.Altura());
  std::string s;
  s.reserve(kCabecalhoArquivo + kCabecalhoInfo + imagem);
  s += "BM";
  GravarLE(s, static_cast<std::uint32_t>(kCabecalhoArquivo + kCabecalhoInfo + imagem), 4);
  GravarLE(s, 0, 4);
  GravarLE(s, kCabecalhoArquivo + kCabecalhoInfo, 4);
  GravarLE(s, kCabecalhoInfo, 4);
  GravarLE(s, static_cast<std::uint32_t>(bitmap.Largura()), 4);
  GravarLE(s, static_cast<std::uint32_t>(bitmap.Altura()), 4);  // positive: bottom-up rows
  GravarLE(s, 1, 2);
  GravarLE(s, 24, 2);
  GravarLE(s, 0, 4);  // no compression
  GravarLE(s, static_cast<std::uint32_t>(imagem), 4);
  GravarLE(s, 2835, 4);  // 72 dpi
  GravarLE(s, 2835, 4);
  GravarLE(s, 0, 4);
  GravarLE(s, 0, 4);
  const auto& rgb = bitmap.Rgb();
  for (int y = bitmap.Altura() - 1; y >= 0; --y) {
    std::size_t escritos = 0;
    for (int x = 0; x < bitmap.Largura(); ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * bitmap.Largura() + x) * 3;
      s += static_cast<char>(rgb[i + 2]);
      s += static_cast<char>(rgb[i + 1]);
      s += static_cast<char>(rgb[i]);
      escritos += 3;
    }
    s.append(linha - escritos, '\0');
  }
  return s;
}

TBitmap BMPParaBitmap(std::string_view s) {
  if (s.size() < kCabecalhoArquivo + 16 || s.substr(0, 2) != "BM")
    throw Erro("Imagem não está no formato BMP");
  const std::uint32_t inicioDados = LerLE(s, 10, 4);
  const std::uint32_t tamanhoInfo = LerLE(s, 14, 4);
  if (tamanhoInfo < kCabecalhoInfo) throw Erro("Cabeçalho BMP não suportado");
  const std::int32_t largura = static_cast<std::int32_t>(LerLE(s, 18, 4));
  const std::int32_t alturaBruta = static_cast<std::int32_t>(LerLE(s, 22, 4));
  const int bits = static_cast<int>(LerLE(s, 28, 2));
  const std::uint32_t compressao = LerLE(s, 30, 4);
  std::uint32_t cores = LerLE(s, 46, 4);
  // BI_BITFIELDS with 32 bits keeps the usual BGRA order in practice.
  if (compressao != 0 && !(compressao == 3 && bits == 32))
    throw Erro("BMP comprimido não suportado");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
    throw Erro("BMP de " + std::to_string(bits) + " bits não suportado");
  const bool deCimaParaBaixo = alturaBruta < 0;
  const int altura = std::abs(alturaBruta);
  if (largura <= 0 || altura <= 0 || largura > 20000 || altura > 20000)
    throw Erro("Dimensões de BMP inválidas");

  std::vector<std::uint32_t> paleta;
  if (bits <= 8) {
    if (cores == 0) cores = 1u << bits;
    const std::size_t inicioPaleta = kCabecalhoArquivo + tamanhoInfo;
    for (std::uint32_t i = 0; i < cores && i < 256; ++i)
      paleta.push_back(LerLE(s, inicioPaleta + 4 * i, 4) & 0xFFFFFF);  // B, G, R as 0xRRGGBB
  }
  const std::size_t linha = BytesPorLinha(largura, bits);
  if (inicioDados + linha * static_cast<std::size_t>(altura) > s.size())
    throw Erro("Arquivo BMP truncado");

  TBitmap bitmap(largura, altura);
  for (int r = 0; r < altura; ++r) {
    const int y = deCimaParaBaixo ? r : altura - 1 - r;
    const std::size_t base = inicioDados + linha * static_cast<std::size_t>(r);
    for (int x = 0; x < largura; ++x) {
      std::uint32_t cor = 0;
      if (bits >= 24) {
        const std::size_t p = base + static_cast<std::size_t>(x) * (bits / 8);
        cor = LerLE(s, p, 3);
      } else {
        const std::size_t bit = static_cast<std::size_t>(x) * bits;
        const auto byte = static_cast<unsigned char>(s[base + bit / 8]);
        const unsigned indice = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        if (indice >= paleta.size()) throw Erro("Índice de cor fora da paleta do BMP");
        cor = paleta[indice];
      }
      bitmap.DefinirPixel(x, y, static_cast<std::uint8_t>(cor >> 16),
                          static_cast<std::uint8_t>(cor >> 8), static_cast<std::uint8_t>(cor));
    }
  }
  return bitmap;
}

}  // namespace zv
