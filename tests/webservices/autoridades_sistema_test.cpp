// The system's trusted CAs are looked up in the hashed certificate folder (SSL_CERT_DIR or
// OpenSSL's default), not read from a bundle file: a server whose root is only there is trusted,
// and one whose root is not is refused.
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "security/certificado.h"
#include "support/pki.h"
#include "webservices/mensagem_erro.h"
#include "webservices/servidor_tls.h"
#include "webservices/transporte_http.h"

namespace {

using zvtest::Pki;
using zvtest::ServidorTLSTeste;

// Sets an environment variable for the life of the object, then puts the old value back.
class VariavelAmbiente {
 public:
  VariavelAmbiente(const char* nome, const std::string& valor) : nome_(nome) {
    if (const char* antes = std::getenv(nome)) antes_ = antes;
    setenv(nome, valor.c_str(), 1);
  }
  ~VariavelAmbiente() {
    if (antes_) {
      setenv(nome_, antes_->c_str(), 1);
    } else {
      unsetenv(nome_);
    }
  }
  VariavelAmbiente(const VariavelAmbiente&) = delete;
  VariavelAmbiente& operator=(const VariavelAmbiente&) = delete;

 private:
  const char* nome_;
  std::optional<std::string> antes_;
};

// Writes the PEM certificate into the folder under its subject hash, as c_rehash does.
void InstalarNaPastaComHash(const std::string& pem, const std::string& pasta) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_file(pem.c_str(), "r"), BIO_free);
  ASSERT_TRUE(bio);
  std::unique_ptr<X509, decltype(&X509_free)> cert(
      PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), X509_free);
  ASSERT_TRUE(cert);
  char nome[16];
  std::snprintf(nome, sizeof nome, "%08lx.0", X509_subject_name_hash(cert.get()));
  std::unique_ptr<BIO, decltype(&BIO_free)> saida(BIO_new_file((pasta + "/" + nome).c_str(), "w"),
                                                  BIO_free);
  ASSERT_TRUE(saida);
  ASSERT_EQ(PEM_write_bio_X509(saida.get(), cert.get()), 1);
}

struct Caso {
  const char* nome;
  bool raizNaPasta;
};

class AutoridadesDoSistema : public ::testing::TestWithParam<Caso> {};

TEST_P(AutoridadesDoSistema, ServidorEhConfiavelSoQuandoARaizEstaNaPasta) {
  zvtest::PastaTemporaria pasta;
  if (GetParam().raizNaPasta) InstalarNaPastaComHash(Pki().caRaiz, pasta.Caminho());
  const VariavelAmbiente ambiente("SSL_CERT_DIR", pasta.Caminho());

  ServidorTLSTeste servidor(Pki().servidorCert, Pki().servidorChave, Pki().caBundle);
  servidor.Responder(ServidorTLSTeste::RespostaHttp(200, "OK", "<ok/>"));
  zv::THTTPReqResp transporte;
  transporte.URL = servidor.URL("/ws/Servico.asmx");
  transporte.DefinirCertificadoCliente(
      zv::TCertificado::DePkcs12(zvtest::LerTexto(Pki().Pfx("empresa")), Pki().senha, "empresa"));

  const std::string msg =
      zvtest::MensagemDoErro([&] { EXPECT_EQ(transporte.Execute("x"), "<ok/>"); });
  if (GetParam().raizNaPasta) {
    EXPECT_EQ(msg, "(no error)");
    EXPECT_EQ(servidor.Corpo(), "x");
  } else {
    EXPECT_EQ(msg.find("Certificado do servidor " + transporte.URL + " não é confiável"), 0u)
        << msg;
    EXPECT_EQ(servidor.Corpo(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(, AutoridadesDoSistema,
                         ::testing::Values(Caso{"RaizNaPasta", true}, Caso{"PastaSemARaiz", false}),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
