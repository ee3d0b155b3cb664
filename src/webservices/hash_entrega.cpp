/*
 * Computes the delivery hash: the key followed by the image's Base64 text, hashed with SHA-1, with
 * the 20-byte digest returned in Base64.
 */
#include "webservices/hash_entrega.h"

#include <openssl/sha.h>

#include "platform/base64.h"

namespace zv {

std::string HashEntrega(const std::string& chave, const std::string& imagem) {
  const std::string texto = chave + CodificarBase64(imagem);
  unsigned char resumo[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(texto.data()), texto.size(), resumo);
  return CodificarBase64(std::string(reinterpret_cast<const char*>(resumo), sizeof resumo));
}

}  // namespace zv
