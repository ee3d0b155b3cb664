// The cost of reading a CT-e whose one element carries many attributes (the slowest input found:
// 56,550 attributes took 11-29 s before the bound), against reading a CT-e of the same size made
// of ordinary elements. Both must grow linearly with the number of attributes or elements.
#include <benchmark/benchmark.h>

#include <string>

#include "document/leitor.h"

namespace {

std::string CTeComAtributos(long n) {
  std::string xml = "<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte versao=\"4.00\"";
  for (long i = 0; i < n; ++i) xml += " a" + std::to_string(i) + "=\"1\"";
  return xml + "><ide><cUF>35</cUF></ide></infCte></CTe>";
}

std::string CTeComElementos(long n) {
  std::string xml = "<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte versao=\"4.00\">";
  for (long i = 0; i < n; ++i) xml += "<a>1</a>";
  return xml + "<ide><cUF>35</cUF></ide></infCte></CTe>";
}

void Ler(benchmark::State& estado, const std::string& xml) {
  for (auto _ : estado) {
    zv::TLeitor leitor;
    try {
      leitor.AbrirTexto(xml);
    } catch (const std::exception&) {
      // Refused: what is measured is the cost of finding out.
    }
    benchmark::DoNotOptimize(leitor.docxml());
  }
  estado.SetBytesProcessed(static_cast<std::int64_t>(estado.iterations() * xml.size()));
}

void BM_MuitosAtributos(benchmark::State& estado) {
  Ler(estado, CTeComAtributos(estado.range(0)));
}
void BM_MuitosElementos(benchmark::State& estado) {
  Ler(estado, CTeComElementos(estado.range(0)));
}

BENCHMARK(BM_MuitosAtributos)->Arg(7000)->Arg(28000)->Arg(56550)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MuitosElementos)->Arg(7000)->Arg(28000)->Arg(56550)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
