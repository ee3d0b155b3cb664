#pragma once
// The proof of delivery that stands for a CT-e, as its situation answer tells: the last proof
// (110180) registered for the key whose protocol no registered withdrawal (110181) names.
#include <string>
#include <string_view>

namespace zv {

struct TComprovanteEntrega {
  std::string nProt;      // the proof's protocol; empty when none stands
  std::string dhEntrega;  // when the delivery ended, as the event gives it
};

TComprovanteEntrega ComprovanteEntregaDaSituacao(std::string_view respostaSituacao,
                                                 std::string_view chave);

}  // namespace zv
