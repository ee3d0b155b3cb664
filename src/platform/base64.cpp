/*
 * Encodes and decodes one-line Base64 through OpenSSL's block functions, sizing the output buffer
 * ahead of time and trimming it to the real length.
 */
#include "platform/base64.h"

#include <openssl/evp.h>

#include "platform/erro.h"

namespace zv {

std::string CodificarBase64(std::string_view dados) {
  // Four characters for each started group of three bytes: 5 bytes give 4 * 7 / 3 = 8 characters.
  std::string saida(4 * ((dados.size() + 2) / 3), '\0');
  if (dados.empty()) return saida;
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(saida.data()),
                                reinterpret_cast<const unsigned char*>(dados.data()),
                                static_cast<int>(dados.size()));
  saida.resize(static_cast<std::size_t>(n));
  return saida;
}

std::string DecodificarBase64(std::string_view texto) {
  std::string limpo;
  limpo.reserve(texto.size());
  for (char c : texto)
    if (c != ' ' && c != '\r' && c != '\n' && c != '\t') limpo += c;
  // The length is checked after blanks are removed, so line-wrapped input is accepted.
  if (limpo.size() % 4 != 0) throw Erro("Texto Base64 inválido: tamanho incorreto");
  std::string saida(limpo.size() / 4 * 3, '\0');
  if (limpo.empty()) return saida;
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(saida.data()),
                                reinterpret_cast<const unsigned char*>(limpo.data()),
                                static_cast<int>(limpo.size()));
  if (n < 0) throw Erro("Texto Base64 inválido");
  // EVP_DecodeBlock counts the fill characters as zero bytes.
  std::size_t tamanho = static_cast<std::size_t>(n);
  // "QUI=" decodes to 3 bytes counting the fill, and one '=' brings that to 2. After the check
  // above, the text holds at least 4 characters, so index size - 2 exists.
  if (limpo.back() == '=') --tamanho;
  if (limpo[limpo.size() - 2] == '=') --tamanho;
  saida.resize(tamanho);
  return saida;
}

}  // namespace zv
