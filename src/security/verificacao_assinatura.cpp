/*
 * Verifies an enveloped XML-DSig signature with xmlsec and OpenSSL. The document is parsed and its
 * Id attributes registered so that same-document references resolve. xmlsec then checks the digest
 * and the signature value with the certificate from KeyInfo. After that, the code checks that the
 * referenced Id occurs exactly once and, when PEM authorities are given, that the signer's
 * certificate chains to them. A bad document comes back in motivo; failing to create the key
 * manager or the signature context raises zv::Erro.
 */
#include "security/verificacao_assinatura.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <xmlsec/keyinfo.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>

#include <memory>

#include "platform/erro.h"
#include "security/xml_seguro.h"
#include "security/xmlsec_ambiente.h"

namespace zv {

namespace {

// True when `cert` chains up to the certificates of the PEM text, and only to them: the system's
// own authorities are not consulted.
bool CadeiaConfiavel(X509* cert, const std::string& pem) {
  if (!cert) return false;
  X509StorePtr loja(X509_STORE_new());
  BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  int carregados = 0;
  // Each certificate of the PEM text is added to the store, which keeps its own reference, so the
  // copy just read is freed at once. The loop ends at the first block that does not read, which
  // leaves an error on OpenSSL's queue; it is cleared next so later calls do not see it.
  while (X509* ca = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
    X509_STORE_add_cert(loja.get(), ca);
    X509_free(ca);
    ++carregados;
  }
  ERR_clear_error();
  // A non-empty text with no readable certificate trusts nothing, so the chain check fails instead
  // of being skipped.
  if (carregados == 0) return false;
  X509StoreCtxPtr ctx(X509_STORE_CTX_new());
  if (!ctx || X509_STORE_CTX_init(ctx.get(), loja.get(), cert, nullptr) != 1) return false;
  // X509_verify_cert also checks each certificate's validity period against the current time, so
  // an expired signer certificate fails here.
  const bool ok = X509_verify_cert(ctx.get()) == 1;
  ERR_clear_error();
  return ok;
}

// Counts, over the node, its following siblings and all their descendants, the elements whose Id
// attribute without namespace equals valor. Two elements carrying Id="A" give 2.
int ContarId(xmlNode* no, const std::string& valor) {
  int n = 0;
  for (; no; no = no->next) {
    if (no->type != XML_ELEMENT_NODE) continue;
    if (Atributo(no, "Id") == valor) ++n;
    n += ContarId(no->children, valor);
  }
  return n;
}

// Null when there is no key or the key has no certificate. X509_dup gives the new object its own
// copy, independent of the key, which is freed with the signature context.
CertificadoPtr CertificadoDaChave(xmlSecKey* chave) {
  if (!chave) return nullptr;
  xmlSecKeyData* dados = xmlSecKeyGetData(chave, xmlSecOpenSSLKeyDataX509Id);
  X509* cert = dados ? xmlSecOpenSSLKeyDataX509GetKeyCert(dados) : nullptr;
  if (!cert) return nullptr;
  return std::make_shared<const TCertificado>(X509_dup(cert), nullptr, std::vector<X509*>{},
                                              "KeyInfo");
}

}  // namespace

TResultadoVerificacao VerificarAssinatura(const std::string& xml,
                                          const std::string& caConfiaveisPem) {
  TResultadoVerificacao r;
  IniciarXmlSec();
  std::string erroLeitura;
  DocumentoXml doc = LerXml(xml, false, &erroLeitura);
  // A text that does not parse and a document without a root both end here, with the parser's
  // reason.
  xmlNode* raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (!raiz) {
    r.motivo = "XML mal formado: " + erroLeitura;
    return r;
  }
  xmlNode* assinatura = xmlSecFindNode(raiz, xmlSecNodeSignature, xmlSecDSigNs);
  if (!assinatura) {
    r.motivo = "Assinatura não encontrada";
    return r;
  }
  // Registering Id as an XML ID attribute lets a Reference URI such as "#A" find its element. The
  // collector keeps libxml2's messages from this step out of the default error output.
  static const xmlChar* kAtributosId[] = {reinterpret_cast<const xmlChar*>("Id"), nullptr};
  {
    ColetorErrosXml silencio;
    xmlSecAddIDs(doc.get(), raiz, kAtributosId);
  }

  // No key is loaded into this manager, so the verifying key can only come from the document's
  // KeyInfo.
  GerenciadorChaves gerenciador(xmlSecKeysMngrCreate());
  if (!gerenciador || xmlSecOpenSSLAppDefaultKeysMngrInit(gerenciador.get()) < 0) {
    throw Erro("xmlsec: falha ao criar o gerenciador de chaves");
  }

  ContextoDSig ctx(xmlSecDSigCtxCreate(gerenciador.get()));
  if (!ctx) throw Erro("xmlsec: falha ao criar o contexto de assinatura");
  // Only URIs inside this document are followed, so a Reference cannot make the verifier read a
  // file or a network resource.
  ctx->enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
  // The key comes from the certificate in KeyInfo; whom that certificate may chain to is checked
  // below against the given authorities only.
  ctx->keyInfoReadCtx.flags |= XMLSEC_KEYINFO_FLAGS_X509DATA_DONT_VERIFY_CERTS;

  LimparErroXmlSec();
  const int resultado = xmlSecDSigCtxVerify(ctx.get(), assinatura);
  // The first Reference's URI is recorded before any outcome is judged, so callers learn which
  // element was meant even on failure. A leading '#' is dropped: "#CTe35" gives "CTe35".
  if (xmlSecPtrListGetSize(&ctx->signedInfoReferences) > 0) {
    auto* ref =
        static_cast<xmlSecDSigReferenceCtx*>(xmlSecPtrListGetItem(&ctx->signedInfoReferences, 0));
    if (ref && ref->uri) {
      r.referencia = reinterpret_cast<const char*>(ref->uri);
      if (!r.referencia.empty() && r.referencia[0] == '#') r.referencia.erase(0, 1);
    }
  }
  // The certificate is taken before the outcome checks, so a signature whose value does not match
  // still reports the certificate that was tried.
  r.certificado = CertificadoDaChave(ctx->signKey);
  // A negative result means xmlsec could not carry out the verification, as opposed to a
  // verification that ran and did not match.
  if (resultado < 0) {
    const std::string detalhe = UltimoErroXmlSec();
    r.motivo = "Falha ao verificar a assinatura" + (detalhe.empty() ? "" : ": " + detalhe);
    return r;
  }
  // If any reference failed, the signed content's digest differs. If every reference passed, it
  // was the signature value over SignedInfo that failed.
  if (ctx->status != xmlSecDSigStatusSucceeded) {
    bool digestInvalido = false;
    for (xmlSecSize i = 0; i < xmlSecPtrListGetSize(&ctx->signedInfoReferences); ++i) {
      auto* ref =
          static_cast<xmlSecDSigReferenceCtx*>(xmlSecPtrListGetItem(&ctx->signedInfoReferences, i));
      if (ref && ref->status != xmlSecDSigStatusSucceeded) digestInvalido = true;
    }
    r.motivo = digestInvalido ? "Digest do documento não confere com o assinado"
                              : "Valor da assinatura não confere";
    return r;
  }
  // Two elements with the signed Id would let the signed one hide behind the one read.
  if (r.referencia.empty() || ContarId(raiz, r.referencia) != 1) {
    r.motivo = "Referência da assinatura ausente ou ambígua: " + r.referencia;
    return r;
  }
  // The chain is judged only for a signature already proven. On refusal the certificate is
  // cleared, so a caller holding the result never holds a signer that failed the chain check.
  if (!caConfiaveisPem.empty() &&
      !CadeiaConfiavel(r.certificado ? r.certificado->Certificado() : nullptr, caConfiaveisPem)) {
    r.motivo = "Certificado do assinante não emitido por autoridade confiável";
    r.certificado.reset();
    return r;
  }
  r.valida = true;
  return r;
}

}  // namespace zv
