// The Code 128 symbol of an access key: an all-digit key stays the compact subset C code it has
// always been; a key whose issuer's CNPJ has letters switches subsets around the letters. Each
// symbol is 11 modules wide, the stop 13.
#include "printing/codigo_barras_128.h"

#include <gtest/gtest.h>

#include <numeric>

#include "platform/erro.h"

namespace {

int Modulos(const std::vector<int>& larguras) {
  return std::accumulate(larguras.begin(), larguras.end(), 0);
}

int Simbolos(const std::vector<int>& larguras) {
  return (Modulos(larguras) - 13) / 11 + 1;
}

TEST(CodigoBarras128, SubconjuntosConformeOTexto) {
  const struct Caso {
    const char* texto;
    int simbolos;  // start, data, switches, check digit and stop
  } casos[] = {
      // Start C, 22 digit pairs, check, stop.
      {"35261261741596000175550010000458711304188579", 25},
      // Start B, '3', to C, 3 pairs, to B, "X0J92JY", to C, 15 pairs, check, stop.
      {"3526050X0J92JY000196570010000006041448679011", 32},
      // An odd count of digits stays in subset B, as before.
      {"123", 6},
      {"AB", 5},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    const std::vector<int> larguras = zv::CodificarCode128(c.texto);
    EXPECT_EQ((Modulos(larguras) - 13) % 11, 0);
    EXPECT_EQ(Simbolos(larguras), c.simbolos);
  }
  EXPECT_THROW(zv::CodificarCode128(""), zv::Erro);
  EXPECT_THROW(zv::CodificarCode128("12\x01"), zv::Erro);
}

}  // namespace
