// The stages of one emission, in process and warm, on the document the whole-process benchmark
// sends (tests/fixtures/txt/cte_rodoviario.txt): TXT import, XML writing, signing, schema
// validation (CT-e and road modal), gzip + Base64 of the message, DACTE rendering, and all of
// them in a row. What a run of "/EMITIRCT" costs beyond their sum is the process: start,
// configuration, certificate, schema parsing, HTTPS and the authority's answer.
//
// Run: cmake --build <build> --target emissao_etapas_bench && <build>/bin/emissao_etapas_bench
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "component/zevu_cte.h"
#include "document/cte_escritor.h"
#include "printing/cte_report.h"
#include "security/assinatura.h"
#include "security/certificado.h"
#include "security/validacao_schema.h"
#include "support/pki.h"
#include "support/test_support.h"
#include "txtimport/destino_conhecimentos.h"
#include "webservices/compactacao_gzip.h"

namespace {

struct Emissao {
  const std::string txt = zvtest::PastaFonte() + "/tests/fixtures/txt/cte_rodoviario.txt";
  const std::string schemas = zvtest::PastaBin() + "/Schemas";
  const std::string projeto = zvtest::PastaBin() + "/Report/ConhecimentoTransporteEletronico.rav";
  zvtest::PastaTemporaria pasta;
  const std::string pastaPdf = pasta.Caminho() + "/";
  zv::CertificadoPtr certificado = zv::TCertificado::DePkcs12(
      zvtest::LerTexto(zvtest::Pki().Pfx("empresa")), zvtest::Pki().senha, "empresa.pfx");
  zv::TZevuCTe componente{"11222333000181"};
  std::string xml, assinado;

  Emissao() {
    componente.Configuracoes.Geral.TZD = "-03:00";
    zv::ImportarTXT(txt, componente.Conhecimentos);
    xml = Escrever();
    assinado = zv::AssinarDocumento(zv::TVarianteAssinatura::vaCTe, xml, *certificado);
    std::string motivo;
    if (!Validar(motivo)) throw std::runtime_error("the signed CT-e is not valid: " + motivo);
  }

  zv::TCTe& CTe() { return componente.Conhecimentos.Items(0).CTe; }

  std::string Escrever() {
    zv::TCTeW w(CTe());
    if (!w.GerarXml(true)) throw std::runtime_error("the sample CT-e has alerts");
    return w.Gerador.ArquivoFormatoXML;
  }
  bool Validar(std::string& motivo) const {
    return zv::ValidarContraSchema(assinado, motivo, schemas) &&
           zv::ValidarModalRodoviario(assinado, motivo, schemas);
  }
  void Imprimir() {
    zv::TdmCTeReport relatorio;
    relatorio.Documento = &CTe();
    relatorio.ExecutarDACTe(projeto, pastaPdf, "135260000000001", "");
  }
};

Emissao& E() {
  static Emissao e;
  return e;
}

void BM_Etapa_ImportarTXT(benchmark::State& state) {
  Emissao& e = E();
  zv::TZevuCTe componente("11222333000181");
  componente.Configuracoes.Geral.TZD = "-03:00";
  for (auto _ : state) zv::ImportarTXT(e.txt, componente.Conhecimentos);
}
BENCHMARK(BM_Etapa_ImportarTXT)->Unit(benchmark::kMicrosecond);

void BM_Etapa_GerarXml(benchmark::State& state) {
  Emissao& e = E();
  for (auto _ : state) benchmark::DoNotOptimize(e.Escrever());
}
BENCHMARK(BM_Etapa_GerarXml)->Unit(benchmark::kMicrosecond);

void BM_Etapa_Assinar(benchmark::State& state) {
  Emissao& e = E();
  for (auto _ : state) {
    const std::string assinado =
        zv::AssinarDocumento(zv::TVarianteAssinatura::vaCTe, e.xml, *e.certificado);
    benchmark::DoNotOptimize(assinado);
  }
}
BENCHMARK(BM_Etapa_Assinar)->Unit(benchmark::kMicrosecond);

// Both schemas already parsed, as after the first document of a run.
void BM_Etapa_ValidarSchemas(benchmark::State& state) {
  Emissao& e = E();
  for (auto _ : state) {
    std::string motivo;
    if (!e.Validar(motivo)) {
      state.SkipWithError(motivo.c_str());
      break;
    }
  }
}
BENCHMARK(BM_Etapa_ValidarSchemas)->Unit(benchmark::kMicrosecond);

void BM_Etapa_CompactarECodificar(benchmark::State& state) {
  Emissao& e = E();
  for (auto _ : state) benchmark::DoNotOptimize(zv::CompactarECodificar(e.assinado));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * e.assinado.size()));
}
BENCHMARK(BM_Etapa_CompactarECodificar)->Unit(benchmark::kMicrosecond);

void BM_Etapa_DACTE(benchmark::State& state) {
  Emissao& e = E();
  for (auto _ : state) e.Imprimir();
}
BENCHMARK(BM_Etapa_DACTE)->Unit(benchmark::kMicrosecond);

// Every stage in a row on one document, as the program chains them.
void BM_Etapas_Todas(benchmark::State& state) {
  Emissao& e = E();
  for (auto _ : state) {
    zv::ImportarTXT(e.txt, e.componente.Conhecimentos);
    const std::string xml = e.Escrever();
    std::string motivo;
    const std::string assinado =
        zv::AssinarDocumento(zv::TVarianteAssinatura::vaCTe, xml, *e.certificado);
    if (!zv::ValidarContraSchema(assinado, motivo, e.schemas) ||
        !zv::ValidarModalRodoviario(assinado, motivo, e.schemas)) {
      state.SkipWithError(motivo.c_str());
      break;
    }
    benchmark::DoNotOptimize(zv::CompactarECodificar(assinado));
    e.Imprimir();
  }
}
BENCHMARK(BM_Etapas_Todas)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
