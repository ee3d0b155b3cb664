#include "gerar_pki.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "identificacao.h"
#include "platform/erro.h"
#include "platform/ponteiro_c.h"

namespace zv::sim {

namespace {

// sk_X509_free is a macro-generated inline: a function of its own to point at.
void LiberarPilha(STACK_OF(X509) * pilha) {
  // Frees only the stack, not the certificates in it, which stay owned by their own pointers.
  sk_X509_free(pilha);
}
using Certificado = X509Ptr;
using Chave = ChavePtr;

// What failed, with the reason OpenSSL left in its error queue.
[[noreturn]] void Falhar(const std::string& etapa) {
  std::string motivo;
  // The queue is drained entirely so a later failure does not report this one's reasons.
  for (unsigned long e = ERR_get_error(); e != 0; e = ERR_get_error()) {
    char texto[256];
    ERR_error_string_n(e, texto, sizeof texto);
    motivo += motivo.empty() ? texto : std::string("; ") + texto;
  }
  throw Erro("Falha ao gerar a PKI de teste (" + etapa + ")" +
             (motivo.empty() ? std::string() : ": " + motivo));
}

void Conferir(bool ok, const std::string& etapa) {
  if (!ok) Falhar(etapa);
}

Chave NovaChave() {
  // Each certificate gets its own fresh 2048-bit RSA key.
  Chave chave(EVP_RSA_gen(2048));
  Conferir(chave != nullptr, "chave RSA");
  return chave;
}

void AdicionarNome(X509_NAME* nome, const char* campo, const std::string& valor) {
  Conferir(X509_NAME_add_entry_by_txt(nome, campo, MBSTRING_UTF8,
                                      reinterpret_cast<const unsigned char*>(valor.c_str()), -1, -1,
                                      0) == 1,
           std::string("nome ") + campo);
}

void AdicionarExtensao(X509* cert, X509* emissor, int nid, const std::string& valor) {
  X509V3_CTX contexto;
  X509V3_set_ctx_nodb(&contexto);
  // The issuer must be in the context for the authority key identifier to find its key; for a
  // self-signed certificate the issuer is the certificate itself.
  X509V3_set_ctx(&contexto, emissor, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &contexto, nid, valor.c_str());
  Conferir(ext != nullptr, "extensão " + valor);
  const int ok = X509_add_ext(cert, ext, -1);
  // X509_add_ext copies the extension, so the one made here is freed whether adding worked or not,
  // and the check follows the free.
  X509_EXTENSION_free(ext);
  Conferir(ok == 1, "extensão " + valor);
}

// diasValidade counts from now; with emissor and chaveEmissor null, the certificate names itself
// as issuer and is signed with `chave`.
struct Emissao {
  std::string organizacao, cn;
  long diasValidade;
  const EVP_PKEY* chave;
  X509* emissor = nullptr;  // null: self-signed
  const EVP_PKEY* chaveEmissor = nullptr;
  std::vector<std::pair<int, std::string>> extensoes;
};

Certificado Emitir(const Emissao& e) {
  Certificado cert(X509_new());
  Conferir(cert != nullptr, "certificado");
  // Version field 2 is X.509 v3, which extensions need.
  X509_set_version(cert.get(), 2);
  unsigned char serie[16];
  Conferir(RAND_bytes(serie, sizeof serie) == 1, "número de série");
  // Clearing the top bit keeps the 16-byte serial positive, since DER integers are signed.
  serie[0] &= 0x7F;
  BIGNUM* numero = BN_bin2bn(serie, sizeof serie, nullptr);
  Conferir(numero && BN_to_ASN1_INTEGER(numero, X509_get_serialNumber(cert.get())), "série");
  BN_free(numero);
  // notBefore is set a day back so the certificate is already valid on a host whose clock lags.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24 * 3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), e.diasValidade * 24 * 3600);
  X509_NAME* nome = X509_get_subject_name(cert.get());
  AdicionarNome(nome, "C", "BR");
  AdicionarNome(nome, "O", e.organizacao);
  AdicionarNome(nome, "CN", e.cn);
  X509* emissor = e.emissor ? e.emissor : cert.get();
  Conferir(X509_set_issuer_name(cert.get(), X509_get_subject_name(emissor)) == 1, "emissor");
  Conferir(X509_set_pubkey(cert.get(), const_cast<EVP_PKEY*>(e.chave)) == 1, "chave pública");
  for (const auto& [nid, valor] : e.extensoes) AdicionarExtensao(cert.get(), emissor, nid, valor);
  const EVP_PKEY* assinante = e.chaveEmissor ? e.chaveEmissor : e.chave;
  Conferir(X509_sign(cert.get(), const_cast<EVP_PKEY*>(assinante), EVP_sha256()) > 0,
           "assinatura do certificado");
  return cert;
}

// Written whole under a temporary name and renamed, with the mode set before any byte goes in.
void Gravar(const std::filesystem::path& destino, mode_t modo,
            const std::function<bool(BIO*)>& escrever) {
  const std::string temporario = destino.string() + ".tmp";
  BioPtr bio(BIO_new_file(temporario.c_str(), "wb"));
  Conferir(bio != nullptr, "criar " + temporario);
  ::chmod(temporario.c_str(), modo);
  const bool ok = escrever(bio.get()) && BIO_flush(bio.get()) == 1;
  // Closes the file before it is removed or renamed.
  bio.reset();
  if (!ok) {
    std::remove(temporario.c_str());
    Falhar("gravar " + destino.string());
  }
  std::error_code erro;
  // The rename replaces any earlier file of that name in one step, so readers see the old file or
  // the new one rather than a partly written one.
  std::filesystem::rename(temporario, destino, erro);
  if (erro) throw Erro("Falha ao gravar " + destino.string() + ": " + erro.message());
}

void GravarCertificados(const std::filesystem::path& destino, std::initializer_list<X509*> certs) {
  Gravar(destino, 0644, [&](BIO* bio) {
    for (X509* c : certs)
      if (PEM_write_bio_X509(bio, c) != 1) return false;
    return true;
  });
}

void GravarChave(const std::filesystem::path& destino, const EVP_PKEY* chave) {
  Gravar(destino, 0600, [&](BIO* bio) {
    return PEM_write_bio_PrivateKey(bio, chave, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  });
}

}  // namespace

void GerarPki(const PedidoPki& p) {
  if (!CNPJValido(p.cnpj))
    throw Erro("CNPJ inválido: " + p.cnpj +
               " (14 caracteres, letras só nos 12 primeiros, dígitos verificadores corretos)");
  // The name goes into the client CN as name:CNPJ, so a colon would blur where the CNPJ begins;
  // slashes and line breaks are refused as well.
  if (p.nome.empty() || p.nome.find_first_of(":/\r\n") != std::string::npos)
    throw Erro("Nome inválido para o certificado: " + p.nome);
  std::error_code erro;
  std::filesystem::create_directories(p.pasta, erro);
  if (erro) throw Erro("Não foi possível criar a pasta " + p.pasta + ": " + erro.message());
  const std::filesystem::path pasta(p.pasta);

  const Chave chaveCa = NovaChave();
  const Certificado ca = Emitir({"ICP-Brasil Teste",
                                 "AC Raiz de Teste ZevuVAr",
                                 3650,
                                 chaveCa.get(),
                                 nullptr,
                                 nullptr,
                                 {{NID_basic_constraints, "critical,CA:TRUE"},
                                  {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                  {NID_subject_key_identifier, "hash"}}});
  const Chave chaveServidor = NovaChave();
  const Certificado servidor =
      Emitir({"SEFAZ Simulada",
              "127.0.0.1",
              1095,
              chaveServidor.get(),
              ca.get(),
              chaveCa.get(),
              {{NID_basic_constraints, "critical,CA:FALSE"},
               {NID_key_usage, "critical,digitalSignature,keyEncipherment"},
               {NID_ext_key_usage, "serverAuth"},
               {NID_subject_key_identifier, "hash"},
               {NID_authority_key_identifier, "keyid"},
               {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"}}});
  // The client certificate carries the CNPJ twice: in its CN after the name, and in an otherName
  // entry of its alternative name.
  const Chave chaveA1 = NovaChave();
  const Certificado a1 =
      Emitir({"ICP-Brasil Teste",
              p.nome + ":" + p.cnpj,
              1095,
              chaveA1.get(),
              ca.get(),
              chaveCa.get(),
              {{NID_basic_constraints, "critical,CA:FALSE"},
               {NID_key_usage, "critical,digitalSignature,nonRepudiation,keyEncipherment"},
               {NID_ext_key_usage, "clientAuth,emailProtection"},
               {NID_subject_key_identifier, "hash"},
               {NID_authority_key_identifier, "keyid"},
               {NID_subject_alt_name, "otherName:2.16.76.1.3.3;PRINTABLESTRING:" + p.cnpj}}});

  // The chain holds only the root, borrowed from `ca`; being declared later, it is freed before
  // `ca`.
  PonteiroC<STACK_OF(X509), LiberarPilha> cadeia(sk_X509_new_null());
  Conferir(cadeia && sk_X509_push(cadeia.get(), ca.get()) > 0, "cadeia");
  // The CNPJ becomes the friendly name, and the zeros ask OpenSSL for its default algorithms,
  // iteration counts and MAC.
  Pkcs12Ptr pfx(PKCS12_create(p.senha.c_str(), p.cnpj.c_str(), chaveA1.get(), a1.get(),
                              cadeia.get(), 0, 0, 0, 0, 0));
  Conferir(pfx != nullptr, "PKCS#12");

  // Everything is built before the first file is written, so a failure while building leaves the
  // folder untouched. ca-raiz.pem and ca-bundle.pem hold the same root.
  GravarCertificados(pasta / "ca-raiz.pem", {ca.get()});
  GravarCertificados(pasta / "ca-bundle.pem", {ca.get()});
  GravarCertificados(pasta / "servidor.pem", {servidor.get()});
  GravarChave(pasta / "servidor.key", chaveServidor.get());
  GravarCertificados(pasta / (p.cnpj + ".pem"), {a1.get()});
  Gravar(pasta / (p.cnpj + ".pfx"), 0600,
         [&](BIO* bio) { return i2d_PKCS12_bio(bio, pfx.get()) == 1; });
}

}  // namespace zv::sim
