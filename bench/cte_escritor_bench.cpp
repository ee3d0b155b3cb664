// Writing one full road CT-e (key, every group, QR-code group) against a floor measured in the
// same run: libxml2 parsing the very XML text the writer produced. The figure judged is the
// ratio of the two CPU times, taken interleaved in one loop so that both see the same machine.
//
// Run: cmake --build <build> --target cte_escritor_bench && <build>/bin/cte_escritor_bench
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <time.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "document/cte_escritor.h"
#include "support/cte_exemplo.h"

namespace {

struct Documento {
  std::unique_ptr<zv::TCTe> cte = zvtest::CriarCTeRodoviario();
  std::string xml;
  Documento() {
    zv::TCTeW w(*cte);
    if (!w.GerarXml()) throw std::runtime_error("the example CT-e has alerts");
    xml = w.Gerador.ArquivoFormatoXML;
  }
};

Documento& Doc() {
  static Documento d;
  return d;
}

std::size_t Escrever(zv::TCTe& cte) {
  zv::TCTeW w(cte);
  w.GerarXml();
  return w.Gerador.ArquivoFormatoXML.size();
}

void Analisar(const std::string& xml) {
  xmlDoc* doc =
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET);
  if (!doc) throw std::runtime_error("the written CT-e does not parse");
  xmlFreeDoc(doc);
}

double SegundosCPU() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The tool: a writer created for the document, the whole XML written.
void BM_Ferramenta_EscreverCTe(benchmark::State& state) {
  Documento& d = Doc();
  for (auto _ : state) benchmark::DoNotOptimize(Escrever(*d.cte));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.xml.size()));
}
BENCHMARK(BM_Ferramenta_EscreverCTe)->Unit(benchmark::kMicrosecond);

// The floor: libxml2 parsing the same text into a tree.
void BM_Base_Libxml2Analisar(benchmark::State& state) {
  Documento& d = Doc();
  for (auto _ : state) Analisar(d.xml);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.xml.size()));
}
BENCHMARK(BM_Base_Libxml2Analisar)->Unit(benchmark::kMicrosecond);

// Both in one loop, one after the other; the counter "razao" is writer CPU / parser CPU.
void BM_Razao_EscritaSobreAnalise(benchmark::State& state) {
  Documento& d = Doc();
  double escrita = 0, analise = 0;
  for (auto _ : state) {
    const double t0 = SegundosCPU();
    benchmark::DoNotOptimize(Escrever(*d.cte));
    const double t1 = SegundosCPU();
    Analisar(d.xml);
    const double t2 = SegundosCPU();
    escrita += t1 - t0;
    analise += t2 - t1;
  }
  if (analise > 0) state.counters["razao"] = escrita / analise;
}
BENCHMARK(BM_Razao_EscritaSobreAnalise)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
