// libFuzzer harness of the authority-answer readers: any byte string, taken as an answer as it
// arrives (entities decoded as the transport does) and as it is, goes through the reader of every
// service. Each must read it or end with its own error (zv::Erro); a crash, a hang, a sanitizer
// report or any other exception is a fault. Built and run as tests/fuzz/CMakeLists.txt describes;
// the seeds are the answers and processed files of ../shared/fixtures.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/erro.h"
#include "security/nota_util.h"
#include "webservices/evento_retorno.h"
#include "webservices/ret_canc_cte.h"
#include "webservices/ret_cons_cad.h"
#include "webservices/ret_cons_reci_cte.h"
#include "webservices/ret_cons_sit_cte.h"
#include "webservices/ret_cons_stat_serv.h"
#include "webservices/ret_env_cte.h"
#include "webservices/ret_inut_cte.h"

namespace {

template <class Leitor>
void Ler(const std::string& texto) {
  // Every answer reader keeps the one contract: whatever the text, no exception escapes.
  Leitor leitor;
  leitor.InterpretarXml(texto);
}

void LerComTodos(const std::string& texto) {
  Ler<zv::TRetConsStatServ>(texto);
  Ler<zv::TretEnvCTe>(texto);
  Ler<zv::TRetConsReciCTe>(texto);
  Ler<zv::TRetConsSitCTe>(texto);
  Ler<zv::TRetConsCad>(texto);
  Ler<zv::TRetCancCTe>(texto);
  Ler<zv::TRetInutCTe>(texto);
  Ler<zv::TEventoRetorno>(texto);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  const std::string bruto(reinterpret_cast<const char*>(dados), tamanho);
  LerComTodos(bruto);
  LerComTodos(zv::NotaUtil::LetrasDasEntidades(bruto));
  return 0;
}
