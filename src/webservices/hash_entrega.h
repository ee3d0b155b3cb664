#pragma once
// The hash that ties a delivery event to the image captured at the delivery (signature, photo):
// SHA-1 of the access key followed by the image in Base64, itself given in Base64.
#include <cstdint>
#include <string>

namespace zv {

// The image is held with its Base64 text while it is hashed. A delivery photo or signature is a
// few MB at most; a file above this size is refused before it is read.
inline constexpr std::uintmax_t kTamanhoMaximoImagemEntrega = 20 * 1024 * 1024;

std::string HashEntrega(const std::string& chave, const std::string& imagem);

}  // namespace zv
