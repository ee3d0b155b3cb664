#pragma once
// The checks an authority makes on an access key it is given (situation query, events).
#include <string>

namespace zv::sim {

// Why the 44-character key is invalid, in the words the answer puts after "[Motivo: "; empty when
// the key is valid. `anoAtual` is the current year (four digits).
std::string ProblemaDaChave(const std::string& chave, int anoAtual);

// Characters 7 to 20 of the key: the issuer's CNPJ (or CPF with three leading zeros).
std::string EmitenteDaChave(const std::string& chave);

}  // namespace zv::sim
