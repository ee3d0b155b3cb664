/*
 * Finds the caller's CNPJ in a client certificate. CnpjDoCliente takes the TLS peer certificate
 * and passes it to CnpjDoCertificado, which tries the subject alternative names first and the
 * common name only when they give nothing. Each path accepts text only when FormaDeCNPJ does;
 * otherwise it yields an empty string.
 */
#include "certificado_cliente.h"

#include <openssl/asn1.h>
#include <openssl/objects.h>
#include <openssl/x509v3.h>

#include "identificacao.h"

namespace zv::sim {

namespace {

std::string CnpjDosNomesAlternativos(X509* certificado) {
  std::string cnpj;
  auto* nomes = static_cast<GENERAL_NAMES*>(
      X509_get_ext_d2i(certificado, NID_subject_alt_name, nullptr, nullptr));
  if (!nomes) return cnpj;
  // The dotted OID is parsed numerically (no_name = 1). The object allocated here is freed after
  // the loop, together with the name stack.
  ASN1_OBJECT* oidCnpj = OBJ_txt2obj("2.16.76.1.3.3", 1);
  // Stops at the first otherName with this OID whose value has CNPJ form.
  for (int i = 0; i < sk_GENERAL_NAME_num(nomes) && cnpj.empty(); ++i) {
    const GENERAL_NAME* nome = sk_GENERAL_NAME_value(nomes, i);
    if (nome->type != GEN_OTHERNAME || OBJ_cmp(nome->d.otherName->type_id, oidCnpj) != 0) {
      continue;
    }
    const ASN1_TYPE* valor = nome->d.otherName->value;
    // ICP-Brasil encodes it as an OCTET STRING; some test authorities use a printable string.
    const ASN1_STRING* s = nullptr;
    if (valor->type == V_ASN1_OCTET_STRING) s = valor->value.octet_string;
    if (valor->type == V_ASN1_PRINTABLESTRING || valor->type == V_ASN1_UTF8STRING ||
        valor->type == V_ASN1_IA5STRING) {
      s = valor->value.asn1_string;
    }
    if (s) {
      std::string texto(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                        static_cast<std::size_t>(ASN1_STRING_length(s)));
      if (FormaDeCNPJ(texto)) cnpj = texto;
    }
  }
  ASN1_OBJECT_free(oidCnpj);
  GENERAL_NAMES_free(nomes);
  return cnpj;
}

std::string CnpjDoNomeComum(X509* certificado) {
  X509_NAME* sujeito = X509_get_subject_name(certificado);
  const int pos = X509_NAME_get_index_by_NID(sujeito, NID_commonName, -1);
  if (pos < 0) return {};
  // ASN1_STRING_to_UTF8 allocates the buffer, which is released with OPENSSL_free once its text is
  // copied into cn.
  unsigned char* utf8 = nullptr;
  const int tamanho =
      ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(sujeito, pos)));
  if (tamanho < 0) return {};
  const std::string cn(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(tamanho));
  OPENSSL_free(utf8);
  // Takes the text after the last colon, so "A:B:C" yields "C"; a CN without a colon yields "" and
  // so no CNPJ.
  const auto doisPontos = cn.rfind(':');
  const std::string resto = doisPontos == std::string::npos ? "" : cn.substr(doisPontos + 1);
  return FormaDeCNPJ(resto) ? resto : std::string();
}

}  // namespace

std::string CnpjDoCertificado(X509* certificado) {
  if (!certificado) return {};
  std::string cnpj = CnpjDosNomesAlternativos(certificado);
  return cnpj.empty() ? CnpjDoNomeComum(certificado) : cnpj;
}

std::string CnpjDoCliente(const SSL* ssl) {
  if (!ssl) return {};
  // The get1 call adds a reference, hence the X509_free below; X509_free on a null certificate
  // does nothing.
  X509* certificado = SSL_get1_peer_certificate(ssl);
  std::string cnpj = CnpjDoCertificado(certificado);
  X509_free(certificado);
  return cnpj;
}

}  // namespace zv::sim
