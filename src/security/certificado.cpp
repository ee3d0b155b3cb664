#include "security/certificado.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>

#include <ctime>

#include "platform/base64.h"
#include "platform/erro.h"
#include "platform/erro_biblioteca.h"
#include "platform/ponteiro_c.h"

namespace zv {

namespace {

std::string TextoDoBio(BIO* bio) {
  char* dados = nullptr;
  const long n = BIO_get_mem_data(bio, &dados);
  return n > 0 ? std::string(dados, static_cast<std::size_t>(n)) : std::string();
}

std::string Nome(const X509_NAME* nome) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  // Most specific part first, ", " between parts, UTF-8 kept as it is.
  const unsigned long flags =
      ((XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB) & ~XN_FLAG_SEP_MASK) | XN_FLAG_SEP_CPLUS_SPC;
  X509_NAME_print_ex(bio.get(), nome, 0, flags);
  return TextoDoBio(bio.get());
}

std::string Serial(X509* cert) {
  BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert), nullptr);
  if (!bn) return {};
  char* hex = BN_bn2hex(bn);
  std::string s = hex ? hex : "";
  OPENSSL_free(hex);
  BN_free(bn);
  return s;
}

TDateTime DataLocal(const ASN1_TIME* t) {
  std::tm utc{};
  if (!t || ASN1_TIME_to_tm(t, &utc) != 1) return 0;
  const std::time_t instante = timegm(&utc);
  std::tm local{};
  localtime_r(&instante, &local);
  PartesDataHora p;
  p.ano = local.tm_year + 1900;
  p.mes = local.tm_mon + 1;
  p.dia = local.tm_mday;
  p.hora = local.tm_hour;
  p.minuto = local.tm_min;
  p.segundo = local.tm_sec > 59 ? 59 : local.tm_sec;
  return CodificarDataHora(p);
}

std::string Pem(X509* cert) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(bio.get(), cert);
  return TextoDoBio(bio.get());
}

// PKCS#12 files exported by older systems use ciphers (RC2) that OpenSSL 3 keeps in its legacy
// provider; it is loaded only when such a file shows up.
void CarregarProvedorLegado() {
  // Loaded for the rest of the process, kept reachable from here.
  static OSSL_PROVIDER* const legado = OSSL_PROVIDER_load(nullptr, "legacy");
  static OSSL_PROVIDER* const padrao = OSSL_PROVIDER_load(nullptr, "default");
  (void)legado;
  (void)padrao;
}

// True when the last PKCS#12 failure was the MAC (the password) rather than the content.
bool FalhaDoMac() {
  unsigned long e;
  while ((e = ERR_get_error()) != 0)
    if (ERR_GET_LIB(e) == ERR_LIB_PKCS12 && ERR_GET_REASON(e) == PKCS12_R_MAC_VERIFY_FAILURE)
      return true;
  return false;
}

}  // namespace

TCertificado::TCertificado(X509* certificado, EVP_PKEY* chave, std::vector<X509*> cadeia,
                           std::string origem)
    : certificado_(certificado), chave_(chave), origem_(std::move(origem)) {
  for (X509* c : cadeia) cadeia_.emplace_back(c);
  numeroSerie_ = Serial(certificado);
  subjectName_ = Nome(X509_get_subject_name(certificado));
  issuerName_ = Nome(X509_get_issuer_name(certificado));
  validoDe_ = DataLocal(X509_get0_notBefore(certificado));
  validoAte_ = DataLocal(X509_get0_notAfter(certificado));
}

TCertificado::~TCertificado() = default;

CertificadoPtr TCertificado::DePkcs12(std::string_view dados, const std::string& senha,
                                      const std::string& origem) {
  ERR_clear_error();
  BioPtr bio(BIO_new_mem_buf(dados.data(), static_cast<int>(dados.size())));
  Pkcs12Ptr p12(d2i_PKCS12_bio(bio.get(), nullptr));
  if (!p12) FalhaOpenSSL("Arquivo de certificado digital inválido ou corrompido: " + origem);
  // PKCS12_parse checks the MAC itself (an empty password tried both as no password and as an
  // empty one), then decrypts: the MAC's key derivation is done once. A wrong password is told
  // apart from a damaged file by the reason it leaves.
  const char* pass = senha.c_str();
  EVP_PKEY* chave = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* ca = nullptr;
  if (!PKCS12_parse(p12.get(), pass, &chave, &cert, &ca)) {
    const bool senhaErrada = FalhaDoMac();
    ERR_clear_error();
    if (senhaErrada) throw Erro("Senha incorreta para o certificado digital: " + origem);
    // The MAC held: what failed is decryption, with a cipher that only the legacy provider has.
    CarregarProvedorLegado();
    if (!PKCS12_parse(p12.get(), pass, &chave, &cert, &ca))
      FalhaOpenSSL("Arquivo de certificado digital inválido ou corrompido: " + origem);
  }
  std::vector<X509*> cadeia;
  if (ca) {
    for (int i = 0; i < sk_X509_num(ca); ++i) cadeia.push_back(sk_X509_value(ca, i));
    sk_X509_free(ca);  // the certificates now belong to `cadeia`
  }
  if (!cert) {
    EVP_PKEY_free(chave);
    for (X509* c : cadeia) X509_free(c);
    throw Erro("O arquivo de certificado digital não contém certificado: " + origem);
  }
  if (chave && X509_check_private_key(cert, chave) != 1) {
    // A key that is not the certificate's would sign with one identity and show another.
    ERR_clear_error();
    EVP_PKEY_free(chave);
    chave = nullptr;
  }
  return std::make_shared<const TCertificado>(cert, chave, std::move(cadeia), origem);
}

std::vector<X509*> TCertificado::Cadeia() const {
  std::vector<X509*> r;
  for (const auto& c : cadeia_) r.push_back(c.get());
  return r;
}

std::string TCertificado::CertificadoDER() const {
  unsigned char* der = nullptr;
  const int n = i2d_X509(certificado_.get(), &der);
  if (n <= 0) return {};
  std::string r(reinterpret_cast<const char*>(der), static_cast<std::size_t>(n));
  OPENSSL_free(der);
  return r;
}

std::string TCertificado::CertificadoPEM() const {
  return Pem(certificado_.get());
}

std::string TCertificado::CertificadoBase64() const {
  return CodificarBase64(CertificadoDER());
}

std::string TCertificado::CadeiaPEM() const {
  std::string r;
  for (const auto& c : cadeia_) r += Pem(c.get());
  return r;
}

}  // namespace zv
