// libFuzzer harness of the CT-e reader: any byte string, read as a CT-e or cteProc file, must
// either fill a model or end with the reader's own error (zv::Erro); a crash, a hang, a
// sanitizer report or any other exception is a fault. Built and run as tests/fuzz/CMakeLists.txt
// describes; the seeds are the CT-e files of tests/fixtures/xml and ../shared/fixtures.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "document/cte.h"
#include "document/cte_leitor.h"
#include "platform/erro.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  zv::TCTe cte;
  zv::TCTeR leitor(cte);
  try {
    if (leitor.Leitor.AbrirTexto(std::string_view(reinterpret_cast<const char*>(dados), tamanho)))
      leitor.LerXml();
  } catch (const zv::Erro&) {
    // A document the reader refuses: the expected way for bad input to end.
  }
  return 0;
}
