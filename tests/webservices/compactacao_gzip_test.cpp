/*
 * Checks that CompactarECodificar yields a single gzip member, Base64-encoded, that a standard
 * gzip reader accepts. ConferirMembro decodes the Base64 and compares the header bytes and trailer
 * against zlib's own CRC-32 and the input length. It then inflates the member with Descompactar,
 * which must end exactly where the input ends.
 */
#include "webservices/compactacao_gzip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>

#include "platform/base64.h"

namespace {

// Reads four bytes at pos as a little-endian number, the byte order of the gzip trailer; bytes 01
// 02 03 04 give 0x04030201.
std::uint32_t LE32(const std::string& s, std::size_t pos) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[pos + i]);
  return v;
}

// What a receiving authority does: inflate the member as gzip (header and trailer checked).
std::string Descompactar(const std::string& gz) {
  z_stream z{};
  // Adding 16 to the 15-bit window makes zlib accept only a gzip wrapper and check its CRC and
  // length.
  EXPECT_EQ(inflateInit2(&z, 16 + 15), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
  z.avail_in = static_cast<uInt>(gz.size());
  std::string saida;
  char buf[4096];
  int r;
  do {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    r = inflate(&z, Z_NO_FLUSH);
    // Each round keeps only the bytes inflate wrote, which is the buffer size minus what is left
    // free.
    saida.append(buf, sizeof buf - z.avail_out);
  } while (r == Z_OK);
  EXPECT_EQ(r, Z_STREAM_END);
  EXPECT_EQ(z.avail_in, 0u) << "bytes after the member";
  inflateEnd(&z);
  return saida;
}

void ConferirMembro(const std::string& texto) {
  const std::string gz = zv::DecodificarBase64(zv::CompactarECodificar(texto));
  // A member needs at least the ten header bytes and the eight trailer bytes, even for empty text.
  ASSERT_GE(gz.size(), 18u);
  const std::string cabecalho("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x00", 10);
  EXPECT_EQ(gz.substr(0, 10), cabecalho);
  const uLong crc =
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(texto.data()), texto.size());
  // The trailer holds the CRC-32 of the uncompressed text followed by its length modulo 2^32.
  EXPECT_EQ(LE32(gz, gz.size() - 8), static_cast<std::uint32_t>(crc));
  EXPECT_EQ(LE32(gz, gz.size() - 4), static_cast<std::uint32_t>(texto.size()));
  EXPECT_EQ(Descompactar(gz), texto);
}

TEST(CompactacaoGzip, MembroDeUmXmlConhecido) {
  ConferirMembro(
      "<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte versao=\"4.00\" "
      "Id=\"CTe35240112345678000195570010000000011000000015\"><ide><cUF>35</cUF></ide>"
      "</infCte></CTe>");
}

TEST(CompactacaoGzip, TextoMaiorQueUmBlocoETextoVazio) {
  std::string grande;
  // The text grows past 100000 bytes, so Descompactar has to loop through its 4096-byte buffer
  // many times.
  for (int i = 0; grande.size() < 100000; ++i) grande += "<linha n=\"" + std::to_string(i) + "\"/>";
  ConferirMembro(grande);
  ConferirMembro("");
}

TEST(CompactacaoGzip, MensagemEmBase64SemQuebras) {
  const std::string msg = zv::CompactarECodificar(std::string(5000, 'x') + "fim");
  EXPECT_EQ(
      msg.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
      std::string::npos);
  // The length must be a multiple of four, so the last group is padded with '='.
  EXPECT_EQ(msg.size() % 4, 0u);
}

}  // namespace
