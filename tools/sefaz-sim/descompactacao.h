#pragma once
// Opening the message of the synchronous reception: Base64 text of a gzip member.
#include <cstddef>
#include <string>
#include <string_view>

namespace zv::sim {

enum class ResultadoDescompactacao { Ok, Invalido, Excedido };

// Decodes the Base64 text and inflates the gzip member inside it into `xml`. A text that is not
// Base64, a member that is not gzip or is cut short gives Invalido; more than `limite` bytes once
// inflated gives Excedido (a small message must not blow up the server).
ResultadoDescompactacao AbrirMensagemCompactada(std::string_view base64, std::size_t limite,
                                                std::string& xml);

}  // namespace zv::sim
