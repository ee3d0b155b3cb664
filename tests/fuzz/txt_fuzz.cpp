// libFuzzer harness of the TXT import: any byte string must either import or end with the
// import's own error (zv::Erro); a crash, a hang, a sanitizer report or any other exception is a
// fault.
//
// Not part of the normal build. By hand, from the repository root (clang with libFuzzer):
//
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc -Itests \
//     $(pkg-config --cflags libxml-2.0) tests/fuzz/txt_fuzz.cpp \
//     src/txtimport/campos_txt.cpp src/txtimport/importar_txt.cpp src/txtimport/secoes_*.cpp \
//     src/document/*.cpp src/platform/*.cpp $(pkg-config --libs libxml-2.0) -lcrypto \
//     -o /tmp/txt_fuzz
//   mkdir -p /tmp/txt_corpus && cp tests/fixtures/txt/*.txt /tmp/txt_corpus/
//   /tmp/txt_fuzz -dict=tests/fuzz/txt.dict -max_total_time=300 -timeout=5 /tmp/txt_corpus
//
// Or through CMake with -DZEVUVAR_FUZZ=ON (see tests/fuzz/CMakeLists.txt).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/erro.h"
#include "txtimport/destino_memoria.h"
#include "txtimport/importar_txt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  zvtest::DestinoMemoria destino;
  try {
    zv::ImportarTextoTXT(std::string_view(reinterpret_cast<const char*>(dados), tamanho), destino);
  } catch (const zv::Erro&) {
    // A rejected line: the expected way for bad input to end.
  }
  // Whatever was read must be a model that can be walked: every vehicle has its seal list.
  for (const auto& cte : destino.documentos) {
    if (!cte->Rodo.veic) continue;
    for (const auto& veiculo : *cte->Rodo.veic)
      if (!veiculo.lacRodo) __builtin_trap();
  }
  return 0;
}
