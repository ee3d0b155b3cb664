#pragma once
// The test PKI (tests/pki/gerar_pki.sh), generated once into <build>/pki and shared by every test
// binary of that build. Header-only so that any suite can include it without a build change.
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "support/test_support.h"

namespace zvtest {

struct PkiTeste {
  std::string pasta;
  std::string senha;            // password of every .pfx
  std::string caRaiz;           // ca-raiz.pem
  std::string caIntermediaria;  // ca-intermediaria.pem
  std::string caBundle;         // root + intermediate, PEM
  std::string servidorCert;     // TLS server certificate (127.0.0.1, localhost) + intermediate
  std::string servidorChave;    // its private key, PEM
  // Client certificates by name: "empresa" (CNPJ 11222333000181), "filial" (11222333000262),
  // "alfanumerico" (12ABC34501DE35, a CNPJ with letters), "expirado" (11222333000181, expired),
  // "desconhecido" (99887766000105, self-signed).
  std::string Pfx(const std::string& nome) const { return pasta + "/" + nome + ".pfx"; }
  std::string CertificadoPem(const std::string& nome) const { return pasta + "/" + nome + ".pem"; }
  // Serial number as upper-case hex without separators.
  std::string Serial(const std::string& nome) const {
    std::string s = LerTexto(pasta + "/" + nome + ".serial");
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  }
};

inline constexpr const char* kCnpjEmpresa = "11222333000181";
inline constexpr const char* kCnpjFilial = "11222333000262";
inline constexpr const char* kCnpjAlfanumerico = "12ABC34501DE35";

// Generates the PKI on first use in this process (the script skips a complete folder).
inline const PkiTeste& Pki() {
  static const PkiTeste pki = [] {
    PkiTeste p;
    p.pasta = PastaBin() + "/../pki";
    const char* senha = std::getenv("ZEVUVAR_PKI_SENHA");
    p.senha = senha ? senha : "1234";
    const ResultadoProcesso r =
        Executar({"bash", PastaFonte() + "/tests/pki/gerar_pki.sh", p.pasta});
    if (r.codigo != 0) throw std::runtime_error("test PKI generation failed: " + r.saida);
    p.caRaiz = p.pasta + "/ca-raiz.pem";
    p.caIntermediaria = p.pasta + "/ca-intermediaria.pem";
    p.caBundle = p.pasta + "/ca-bundle.pem";
    p.servidorCert = p.pasta + "/servidor.pem";
    p.servidorChave = p.pasta + "/servidor.key";
    return p;
  }();
  return pki;
}

}  // namespace zvtest
