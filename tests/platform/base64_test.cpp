/*
 * Checks the Base64 codec: encoding uses the standard alphabet with '=' padding, and decoding
 * refuses unpadded or out-of-alphabet text with zv::Erro.
 */
#include "platform/base64.h"

#include <gtest/gtest.h>

#include "platform/erro.h"

namespace {

TEST(Base64, AlfabetoPadraoComPreenchimento) {
  EXPECT_EQ(zv::CodificarBase64(""), "");
  EXPECT_EQ(zv::CodificarBase64("f"), "Zg==");
  EXPECT_EQ(zv::CodificarBase64("fo"), "Zm8=");
  EXPECT_EQ(zv::CodificarBase64("foo"), "Zm9v");
  // 0xFB 0xFF splits into 111110, 111111 and 1111 padded with 00, which give '+', '/' and '8',
  // plus one '='.
  EXPECT_EQ(zv::CodificarBase64(std::string("\xFB\xFF", 2)), "+/8=");
  EXPECT_EQ(zv::DecodificarBase64("Zm8="), "fo");
  EXPECT_EQ(zv::DecodificarBase64("Zg=="), "f");
  EXPECT_THROW(zv::DecodificarBase64("Zm8"), zv::Erro);
  EXPECT_THROW(zv::DecodificarBase64("Z!8="), zv::Erro);
}

}  // namespace
