// The compact grammar: what compiling the CT-e schema costs from the official files and from
// their compact form, and what the check that binds the compact form to the package costs (done
// once per process, before the first compile).
#include <benchmark/benchmark.h>
#include <libxml/xmlschemas.h>

#include <string>

#include "security/gramatica_compacta.h"

namespace {

const std::string kBin = ZV_BIN_DIR;

void Compilar(benchmark::State& state, const std::string& arquivo) {
  for (auto _ : state) {
    xmlSchemaParserCtxt* parser = xmlSchemaNewParserCtxt(arquivo.c_str());
    xmlSchema* schema = xmlSchemaParse(parser);
    if (!schema) state.SkipWithError(("não compilou: " + arquivo).c_str());
    xmlSchemaFree(schema);
    xmlSchemaFreeParserCtxt(parser);
  }
}

void BM_CompilarCTe_Oficial(benchmark::State& state) {
  Compilar(state, kBin + "/Schemas/cte_v4.00.xsd");
}
BENCHMARK(BM_CompilarCTe_Oficial)->Unit(benchmark::kMillisecond);

void BM_CompilarCTe_Compacta(benchmark::State& state) {
  Compilar(state, kBin + "/GramaticaCompacta/cte_v4.00/cte_v4.00.xsd");
}
BENCHMARK(BM_CompilarCTe_Compacta)->Unit(benchmark::kMillisecond);

// Reads the official files the CT-e schema includes, itself among them, and checks their SHA-256
// against the manifest.
void BM_ConferirManifesto(benchmark::State& state) {
  for (auto _ : state) {
    if (!zv::GramaticaCompactaConfere(kBin + "/Schemas", kBin + "/GramaticaCompacta",
                                      "cte_v4.00.xsd"))
      state.SkipWithError("a gramática compacta não confere com Schemas");
  }
}
BENCHMARK(BM_ConferirManifesto)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
