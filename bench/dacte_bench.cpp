// Rendering the DACTE of one full road CT-e to PDF (project copy, connections, QR code, layout,
// PDF file) against a floor measured in the same run: pdftoppm rasterising that very PDF at
// 150 dpi, as a whole process. Wall-clock times, taken interleaved in one loop so that both see
// the same machine; the counter "razao" is render time / rasterising time (the goal is < 0.1).
//
// Run: cmake --build <build> --target dacte_bench && <build>/bin/dacte_bench
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "printing/cte_report.h"
#include "support/cte_exemplo.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Ambiente {
  fs::path pasta;
  std::string projeto, pdfs, logo, pdf;
  std::unique_ptr<zv::TCTe> cte = zvtest::CriarCTeRodoviario();
  zv::TdmCTeReport modulo;

  Ambiente() {
    std::string modelo = (fs::temp_directory_path() / "dacte-bench-XXXXXX").string();
    if (!mkdtemp(modelo.data())) throw std::runtime_error("no temporary folder");
    pasta = modelo;
    projeto = (pasta / "ConhecimentoTransporteEletronico.rav").string();
    fs::copy_file(std::string(ZV_SOURCE_DIR) + "/report/ConhecimentoTransporteEletronico.rav",
                  projeto);
    pdfs = (pasta / "pdf").string() + "/";
    fs::create_directory(pdfs);
    logo = std::string(ZV_SOURCE_DIR) + "/tests/printing/dados/logo.png";
    cte->infCTe.ID = "CTe" + zvtest::ChaveExemplo(57, 1234, zvtest::kCnpjEmitenteExemplo);
    modulo.Documento = cte.get();
    Renderizar();
    pdf = modulo.ArquivoPDF;
  }
  ~Ambiente() {
    std::error_code ec;
    fs::remove_all(pasta, ec);
  }

  void Renderizar() { modulo.ExecutarDACTe(projeto, pdfs, "142240000012345", logo); }

  void Rasterizar() {
    const std::string saida = (pasta / "pagina").string();
    const char* argv[] = {"pdftoppm", "-r", "150", "-png", pdf.c_str(), saida.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "pdftoppm", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
      throw std::runtime_error("pdftoppm not found");
    int estado = 0;
    waitpid(pid, &estado, 0);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) throw std::runtime_error("pdftoppm failed");
  }
};

Ambiente& Amb() {
  static Ambiente a;
  return a;
}

double Segundos() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The tool: the whole DACTE run of the data module.
void BM_Ferramenta_RenderizarDACTE(benchmark::State& state) {
  Ambiente& a = Amb();
  for (auto _ : state) a.Renderizar();
}
BENCHMARK(BM_Ferramenta_RenderizarDACTE)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: pdftoppm turning the same PDF into a 150 dpi PNG.
void BM_Base_Pdftoppm150dpi(benchmark::State& state) {
  Ambiente& a = Amb();
  for (auto _ : state) a.Rasterizar();
}
BENCHMARK(BM_Base_Pdftoppm150dpi)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both in one loop, one after the other.
void BM_Razao_DACTESobrePdftoppm(benchmark::State& state) {
  Ambiente& a = Amb();
  double render = 0, raster = 0;
  for (auto _ : state) {
    const double t0 = Segundos();
    a.Renderizar();
    const double t1 = Segundos();
    a.Rasterizar();
    const double t2 = Segundos();
    render += t1 - t0;
    raster += t2 - t1;
  }
  if (raster > 0) state.counters["razao"] = render / raster;
}
BENCHMARK(BM_Razao_DACTESobrePdftoppm)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
