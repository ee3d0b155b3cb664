#pragma once
// The hash that ties a delivery event to the image captured at the delivery (signature, photo):
// SHA-1 of the access key followed by the image in Base64, itself given in Base64.
#include <string>

namespace zv {

std::string HashEntrega(const std::string& chave, const std::string& imagem);

}  // namespace zv
