// Signing and schema validation of one CT-e, against a bare floor measured in the same run:
// xmlsec signing of the document that already carries its template, then libxml2 validation of
// that same tree with the schema already parsed (no template insertion, no cleaning, no second
// parse). Also the one-time costs: parsing the schema set and opening the PKCS#12 file.
//
// Run: cmake --build <build> --target assinatura_bench && <build>/bin/assinatura_bench
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <unistd.h>
#include <xmlsec/keys.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "security/assinatura.h"
#include "security/certificado.h"
#include "security/validacao_schema.h"
#include "security/xmlsec_ambiente.h"

namespace {

std::string Ler(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + caminho);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Ambiente {
  std::string schemas = std::string(ZV_BIN_DIR) + "/Schemas";
  std::string pfx;
  std::string cte;     // unsigned CT-e
  std::string modelo;  // the same with its signature template, ready for xmlsec
  zv::CertificadoPtr certificado;
  xmlSchema* schema = nullptr;  // for the floor, parsed once
  xmlSecKey* chave = nullptr;   // for the floor, built once

  Ambiente() {
    const std::string pki = std::string(ZV_BIN_DIR) + "/../pki";
    const std::string comando =
        "bash '" + std::string(ZV_SOURCE_DIR) + "/tests/pki/gerar_pki.sh' '" + pki + "'";
    if (std::system(comando.c_str()) != 0) throw std::runtime_error("PKI generation failed");
    pfx = pki + "/empresa.pfx";
    cte = Ler(std::string(ZV_SOURCE_DIR) + "/tests/fixtures/cte_assinatura.xml");
    while (!cte.empty() && (cte.back() == '\n' || cte.back() == '\r')) cte.pop_back();
    modelo = zv::InserirModeloAssinatura(zv::TVarianteAssinatura::vaCTe, cte);
    certificado = zv::TCertificado::DePkcs12(Ler(pfx), Senha(), pfx);

    zv::IniciarXmlSec();
    xmlSchemaParserCtxt* p = xmlSchemaNewParserCtxt((schemas + "/cte_v4.00.xsd").c_str());
    schema = xmlSchemaParse(p);
    xmlSchemaFreeParserCtxt(p);
    chave = xmlSecKeyCreate();
    EVP_PKEY_up_ref(certificado->ChavePrivada());
    xmlSecKeySetValue(chave, xmlSecOpenSSLEvpKeyAdopt(certificado->ChavePrivada()));
    xmlSecKeyData* x509 = xmlSecKeyDataCreate(xmlSecOpenSSLKeyDataX509Id);
    xmlSecOpenSSLKeyDataX509AdoptKeyCert(x509, X509_dup(certificado->Certificado()));
    xmlSecOpenSSLKeyDataX509AdoptCert(x509, X509_dup(certificado->Certificado()));
    xmlSecKeyAdoptData(chave, x509);
    if (!schema) throw std::runtime_error("schema did not parse");
  }
  static std::string Senha() {
    const char* s = std::getenv("ZEVUVAR_PKI_SENHA");
    return s ? s : "1234";
  }
};

Ambiente& Amb() {
  static Ambiente a;
  return a;
}

// The tool: template insertion, parse, signing, serialisation and cleaning, then validation
// of the signed text (parsed again) against the cached schema.
void BM_Ferramenta_AssinarEValidar(benchmark::State& state) {
  Ambiente& a = Amb();
  std::string motivo;
  zv::ValidarContraSchema(a.cte, motivo, a.schemas);  // schema cache warm, as in a run
  for (auto _ : state) {
    const std::string assinado =
        zv::AssinarDocumento(zv::TVarianteAssinatura::vaCTe, a.cte, *a.certificado);
    if (!zv::ValidarContraSchema(assinado, motivo, a.schemas)) {
      state.SkipWithError(motivo.c_str());
      break;
    }
    benchmark::DoNotOptimize(assinado);
  }
}
BENCHMARK(BM_Ferramenta_AssinarEValidar)->Unit(benchmark::kMicrosecond);

// The floor on the same document.
void BM_Base_XmlsecMaisLibxml2(benchmark::State& state) {
  Ambiente& a = Amb();
  static const xmlChar* kId[] = {reinterpret_cast<const xmlChar*>("Id"), nullptr};
  for (auto _ : state) {
    xmlDoc* doc = xmlReadMemory(a.modelo.data(), static_cast<int>(a.modelo.size()), nullptr,
                                "UTF-8", XML_PARSE_NONET);
    xmlNode* raiz = xmlDocGetRootElement(doc);
    xmlSecAddIDs(doc, raiz, kId);
    xmlNode* assinatura = xmlSecFindNode(raiz, xmlSecNodeSignature, xmlSecDSigNs);
    xmlSecTmplKeyInfoAddX509Data(xmlSecFindChild(assinatura, xmlSecNodeKeyInfo, xmlSecDSigNs));
    xmlSecDSigCtx* ctx = xmlSecDSigCtxCreate(nullptr);
    ctx->signKey = xmlSecKeyDuplicate(a.chave);
    const int r = xmlSecDSigCtxSign(ctx, assinatura);
    xmlSecDSigCtxDestroy(ctx);
    xmlSchemaValidCtxt* v = xmlSchemaNewValidCtxt(a.schema);
    const int valido = xmlSchemaValidateDoc(v, doc);
    xmlSchemaFreeValidCtxt(v);
    xmlFreeDoc(doc);
    if (r < 0 || valido != 0) {
      state.SkipWithError("floor signing or validation failed");
      break;
    }
  }
}
BENCHMARK(BM_Base_XmlsecMaisLibxml2)->Unit(benchmark::kMicrosecond);

// One-time cost: parsing cte_v4.00.xsd with everything it includes.
void BM_UmaVez_ParseDoConjuntoDeSchemas(benchmark::State& state) {
  const std::string arquivo = Amb().schemas + "/cte_v4.00.xsd";
  for (auto _ : state) {
    xmlSchemaParserCtxt* p = xmlSchemaNewParserCtxt(arquivo.c_str());
    xmlSchema* s = xmlSchemaParse(p);
    xmlSchemaFreeParserCtxt(p);
    xmlSchemaFree(s);
  }
}
BENCHMARK(BM_UmaVez_ParseDoConjuntoDeSchemas)->Unit(benchmark::kMillisecond);

// One-time cost: opening the PKCS#12 file (MAC check and decryption).
void BM_UmaVez_AbrirPkcs12(benchmark::State& state) {
  const std::string dados = Ler(Amb().pfx);
  const std::string senha = Ambiente::Senha();
  for (auto _ : state) {
    benchmark::DoNotOptimize(zv::TCertificado::DePkcs12(dados, senha, "bench"));
  }
}
BENCHMARK(BM_UmaVez_AbrirPkcs12)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's times per iteration to print the ratios at the end.
class Registro : public benchmark::ConsoleReporter {
 public:
  Registro() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}
  struct Tempos {
    double real = 0, cpu = 0;
  };
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (!r.error_occurred)
        tempos[r.benchmark_name()] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, Tempos> tempos;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Amb();
  Registro registro;
  benchmark::RunSpecifiedBenchmarks(&registro);
  const auto f = registro.tempos.find("BM_Ferramenta_AssinarEValidar");
  const auto b = registro.tempos.find("BM_Base_XmlsecMaisLibxml2");
  if (f != registro.tempos.end() && b != registro.tempos.end() && b->second.cpu > 0) {
    // CPU time is the figure judged: wall time on a shared machine mostly measures the others.
    const double cpu = f->second.cpu / b->second.cpu;
    const double real = f->second.real / b->second.real;
    std::printf("\nsigning + validation, tool / floor: CPU %.2f, wall %.2f (limit 1.50) %s\n", cpu,
                real, cpu <= 1.5 ? "OK" : "OVER THE LIMIT");
  }
  benchmark::Shutdown();
  return 0;
}
