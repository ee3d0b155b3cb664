/*
 * Turns the certificate provider's result into the signing check's verdict:
 * MensagemValidadeCertificado catches any failure of the provider or of reading the end of
 * validity and returns a message. VerificarValidadeCertificado raises that message as zv::Erro,
 * and its one-argument form takes the moment from Agora().
 */
#include "security/validade_certificado.h"

#include "platform/erro.h"

namespace zv {

std::string MensagemValidadeCertificado(const ProvedorCertificado& provedor, TDateTime agora) {
  TDateTime validoAte = 0;
  // The fixed text stays first for callers that look for it; the cause follows it.
  const std::string erroBusca = "ERR-Erro ao buscar a data de expiracao do certificado!";
  try {
    const CertificadoPtr certificado = provedor();
    if (!certificado) return erroBusca;
    validoAte = certificado->ValidoAte();
  } catch (const std::exception& e) {
    return erroBusca + " " + e.what();
  } catch (...) {
    return erroBusca;
  }
  // A moment equal to the end of validity still passes; only a later one counts as expired.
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
