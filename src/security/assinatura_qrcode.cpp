/*
 * Signs the access key text with the certificate's private key through OpenSSL's digest-sign calls
 * using SHA-1, and returns the raw signature bytes in Base64.
 */
#include "security/assinatura_qrcode.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

#include "platform/base64.h"
#include "platform/erro.h"

namespace zv {

std::string AssinaturaDaChaveQRCode(const std::string& chave, const TCertificado& certificado) {
  EVP_PKEY* chavePrivada = certificado.ChavePrivada();
  if (!chavePrivada)
    throw Erro("Certificado sem chave privada: QR Code de contingência não assinado");
  // The context is freed on every path, including the throws below.
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  std::size_t tamanho = 0;
  // This first final call passes no buffer and only reports the largest signature size.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, chavePrivada) != 1 ||
      EVP_DigestSignUpdate(ctx.get(), chave.data(), chave.size()) != 1 ||
      EVP_DigestSignFinal(ctx.get(), nullptr, &tamanho) != 1)
    throw Erro("Falha ao assinar a chave do QR Code de contingência");
  std::vector<unsigned char> assinatura(tamanho);
  // The second call writes the signature and may lower tamanho, so only tamanho bytes are encoded.
  if (EVP_DigestSignFinal(ctx.get(), assinatura.data(), &tamanho) != 1)
    throw Erro("Falha ao assinar a chave do QR Code de contingência");
  return CodificarBase64(
      std::string_view(reinterpret_cast<const char*>(assinatura.data()), tamanho));
}

}  // namespace zv
