#include "security/validade_certificado.h"

#include "platform/erro.h"

namespace zv {

std::string MensagemValidadeCertificado(const ProvedorCertificado& provedor, TDateTime agora) {
  TDateTime validoAte = 0;
  try {
    const CertificadoPtr certificado = provedor();
    if (!certificado) throw Erro("sem certificado");
    validoAte = certificado->ValidoAte();
  } catch (...) {
    return "ERR-Erro ao buscar a data de expiracao do certificado!";
  }
  if (agora > validoAte) return "ERR-Certificado encontra-se expirado!";
  return {};
}

void VerificarValidadeCertificado(const ProvedorCertificado& provedor, TDateTime agora) {
  const std::string mensagem = MensagemValidadeCertificado(provedor, agora);
  if (!mensagem.empty()) throw Erro(mensagem);
}

void VerificarValidadeCertificado(const ProvedorCertificado& provedor) {
  VerificarValidadeCertificado(provedor, Agora());
}

}  // namespace zv
