#include "security/assinatura.h"

#include <openssl/x509.h>
#include <xmlsec/keys.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>

#include <array>
#include <memory>
#include <string_view>

#include "platform/erro.h"
#include "platform/erro_biblioteca.h"
#include "platform/texto.h"
#include "security/xml_seguro.h"
#include "security/xmlsec_ambiente.h"

namespace zv {

namespace {

struct TipoDocumento {
  const char* marcador;  // nullptr: the kind taken when no marker before it was found
  const char* fimRaiz;
};

constexpr std::array<TipoDocumento, 3> kTiposCTe{{
    {"<infCte", "</CTe>"},
    {"<infCanc", "</cancCTe>"},
    {nullptr, "</inutCTe>"},
}};

constexpr std::array<TipoDocumento, 5> kTiposGeral{{
    {"<infNFe", "</NFe>"},
    {"<infCanc", "</cancNFe>"},
    {"<infInut", "</inutNFe>"},
    {"<eventoCTe", "</eventoCTe>"},
    {nullptr, "</envDPEC>"},
}};

template <std::size_t N>
std::string FimDaRaiz(const std::array<TipoDocumento, N>& tipos, const std::string& xml) {
  for (const auto& t : tipos) {
    if (!t.marcador || xml.find(t.marcador) != std::string::npos) return t.fimRaiz;
  }
  return tipos.back().fimRaiz;
}

std::string ModeloAssinatura(const std::string& id) {
  return "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
         "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
         "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
         "<Reference URI=\"#" +
         id +
         "\"><Transforms>"
         "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
         "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
         "</Transforms><DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
         "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>"
         "<KeyInfo></KeyInfo></Signature>";
}

// The signing key: the certificate's private key, with the certificate itself as the X509 data
// written into KeyInfo. Built for every signature, so a later signature with another
// certificate can never show the earlier one.
ChaveXmlSec CriarChave(const TCertificado& certificado) {
  EVP_PKEY* privada = certificado.ChavePrivada();
  if (!privada) return nullptr;
  ChaveXmlSec chave(xmlSecKeyCreate());
  if (!chave) return nullptr;
  EVP_PKEY_up_ref(privada);
  DadoChave valor(xmlSecOpenSSLEvpKeyAdopt(privada));
  if (!valor) {
    EVP_PKEY_free(privada);
    return nullptr;
  }
  if (xmlSecKeySetValue(chave.get(), valor.get()) < 0) return nullptr;
  valor.release();
  DadoChave x509(xmlSecKeyDataCreate(xmlSecOpenSSLKeyDataX509Id));
  if (!x509) return nullptr;
  // The key data takes a reference to the certificate twice (as the key's and in the list it
  // writes); a reference is shared, never decoded again.
  for (int i = 0; i < 2; ++i) {
    X509* referencia = certificado.Certificado();
    if (!referencia || X509_up_ref(referencia) != 1) return nullptr;
    const int r = i == 0 ? xmlSecOpenSSLKeyDataX509AdoptKeyCert(x509.get(), referencia)
                         : xmlSecOpenSSLKeyDataX509AdoptCert(x509.get(), referencia);
    if (r < 0) {
      X509_free(referencia);
      return nullptr;
    }
  }
  if (xmlSecKeyAdoptData(chave.get(), x509.get()) < 0) return nullptr;
  x509.release();
  return chave;
}

// KeyInfo is to show the certificate that signs: whatever a template carried there (the
// certificate of an earlier signature) is replaced by the X509Data element the key's certificate
// is written into.
bool PrepararKeyInfo(xmlNode* assinatura) {
  xmlNode* keyInfo = xmlSecFindChild(assinatura, xmlSecNodeKeyInfo, xmlSecDSigNs);
  if (!keyInfo) return true;
  while (xmlNode* filho = keyInfo->children) {
    xmlUnlinkNode(filho);
    xmlFreeNode(filho);
  }
  return xmlSecTmplKeyInfoAddX509Data(keyInfo) != nullptr;
}

}  // namespace

std::string InserirModeloAssinatura(TVarianteAssinatura variante, const std::string& xml) {
  const std::string fimRaiz = variante == TVarianteAssinatura::vaCTe ? FimDaRaiz(kTiposCTe, xml)
                                                                     : FimDaRaiz(kTiposGeral, xml);
  // The search starts at the 6th character, past the start of any declaration or root tag.
  const std::size_t id = xml.size() > 5 ? xml.find("Id=", 5) : std::string::npos;
  if (id == std::string::npos) throw Erro("Não encontrei inicio do URI: Id=");
  const std::size_t aspas1 = xml.find('"', id + 2);
  if (aspas1 == std::string::npos) throw Erro("Não encontrei inicio do URI: aspas inicial");
  const std::size_t aspas2 = xml.find('"', aspas1 + 1);
  if (aspas2 == std::string::npos) throw Erro("Não encontrei inicio do URI: aspas final");
  const std::string valorId = xml.substr(aspas1 + 1, aspas2 - aspas1 - 1);
  // Cut just before the root end tag (everything when it is missing) and close the root again.
  const std::size_t corte = xml.find(fimRaiz);
  const std::string antes = corte == std::string::npos ? std::string() : xml.substr(0, corte);
  return antes + ModeloAssinatura(valorId) + fimRaiz;
}

std::string LimparXmlAssinado(std::string texto, const std::string& declaracao) {
  texto = SubstituirTodos(std::move(texto), "\n", "");
  texto = SubstituirTodos(std::move(texto), "\r", "");
  const std::string marcaValor = "<SignatureValue>";
  const std::size_t valor = texto.find(marcaValor);
  if (valor != std::string::npos) {
    const std::size_t depois = valor + marcaValor.size();
    texto = texto.substr(0, depois) + SubstituirTodos(texto.substr(depois), " ", "");
  }
  const std::string marcaCert = "<X509Certificate>";
  const std::size_t primeiro = texto.find(marcaCert);
  const std::size_t ultimo = texto.rfind(marcaCert);
  if (primeiro != std::string::npos && ultimo != primeiro) {
    texto = texto.substr(0, primeiro) + texto.substr(ultimo);
  }
  if (!declaracao.empty()) {
    const std::size_t fimDecl = texto.find("?>");
    if (fimDecl == std::string::npos) {
      texto = declaracao + texto;
    } else if (texto.compare(0, fimDecl + 2, declaracao) != 0) {
      texto = declaracao + texto.substr(fimDecl + 2);
    }
  }
  return texto;
}

std::string AssinarDocumento(TVarianteAssinatura variante, const std::string& xml,
                             const TCertificado& certificado) {
  std::string texto = xml;
  if (texto.find("<Signature") == std::string::npos) {
    texto = InserirModeloAssinatura(variante, texto);
  }
  std::string declaracao;
  const std::size_t fimDecl = texto.find("?>");
  if (fimDecl != std::string::npos) declaracao = texto.substr(0, fimDecl + 2);

  // The cleaning removes every line break from the signed text, so they go before signing too:
  // otherwise a document with line breaks between its elements would leave here with a digest
  // that no longer matches it.
  const std::string semQuebras = SubstituirTodos(SubstituirTodos(texto, "\n", ""), "\r", "");

  IniciarXmlSec();
  DocumentoXml doc = LerXml(semQuebras);
  if (!doc || !xmlDocGetRootElement(doc.get())) {
    throw Erro("Não foi possível carregar o arquivo: " + texto);
  }
  xmlNode* raiz = xmlDocGetRootElement(doc.get());
  xmlNode* assinatura = xmlSecFindNode(raiz, xmlSecNodeSignature, xmlSecDSigNs);
  if (!assinatura) {
    throw Erro(variante == TVarianteAssinatura::vaCTe
                   ? "Falha ao setar assinatura."
                   : "É preciso carregar o template antes de assinar.");
  }

  LimparErroXmlSec();
  ChaveXmlSec chave = CriarChave(certificado);
  if (!chave) throw Erro(ComMotivo("Erro ao criar a chave do CSP.", UltimoErroXmlSec()));
  if (!PrepararKeyInfo(assinatura)) throw Erro("Assinatura Falhou.");

  // No DTD declares the Id attributes: register them so that "#Id" references resolve.
  static const xmlChar* kAtributosId[] = {reinterpret_cast<const xmlChar*>("Id"), nullptr};
  {
    ColetorErrosXml silencio;  // a repeated Id value is only a warning here
    xmlSecAddIDs(doc.get(), raiz, kAtributosId);
  }

  ContextoDSig ctx(xmlSecDSigCtxCreate(nullptr));
  if (!ctx) throw Erro("Assinatura Falhou.");
  // Only references into this same document are followed.
  ctx->enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
  ctx->signKey = chave.release();
  LimparErroXmlSec();
  if (xmlSecDSigCtxSign(ctx.get(), assinatura) < 0 || ctx->status != xmlSecDSigStatusSucceeded) {
    throw Erro(ComMotivo("Assinatura Falhou.", UltimoErroXmlSec()));
  }

  return LimparXmlAssinado(XmlComoTexto(doc.get()), declaracao);
}

}  // namespace zv
