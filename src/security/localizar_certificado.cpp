#include "security/localizar_certificado.h"

#include <functional>

#include "document/chave_acesso.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "security/repositorio_pasta.h"

namespace zv {

namespace {

std::string SerialNormalizado(const std::string& s) {
  return Trim(Maiusculas(SubstituirTodos(s, " ", "")));
}

CertificadoPtr Primeiro(const std::vector<CertificadoPtr>& certificados, TDateTime agora,
                        const std::function<bool(const TCertificado&)>& aceita) {
  for (const auto& c : certificados) {
    if (c->ValidoAte() > agora && aceita(*c)) return c;
  }
  return nullptr;
}

bool Contem(const std::string& texto, const std::string& parte) {
  // An empty part matches nothing, so that a missing CNPJ does not pick any certificate.
  return !parte.empty() && texto.find(parte) != std::string::npos;
}

}  // namespace

CertificadoPtr LocalizarCertificado(const std::string& numeroSerie, const std::string& cnpjEmitente,
                                    IRepositorioCertificados& repositorio, TDateTime agora) {
  const std::vector<CertificadoPtr> certificados = repositorio.Certificados();
  const std::string serial = SerialNormalizado(numeroSerie);
  const std::string cnpj = SomenteDigitos(cnpjEmitente);
  const std::string raiz = cnpj.substr(0, 8);

  CertificadoPtr achado;
  if (!serial.empty()) {
    achado = Primeiro(certificados, agora,
                      [&](const TCertificado& c) { return c.NumeroSerie() == serial; });
  }
  if (!achado) {
    achado = Primeiro(certificados, agora,
                      [&](const TCertificado& c) { return Contem(c.SubjectName(), cnpj); });
  }
  if (!achado) {
    achado = Primeiro(certificados, agora,
                      [&](const TCertificado& c) { return Contem(c.SubjectName(), raiz); });
  }
  if (achado) return achado;

  const std::vector<std::string> falhas = repositorio.Falhas();
  if (!falhas.empty()) {
    std::string mensagem;
    for (const auto& f : falhas) mensagem += (mensagem.empty() ? "" : "\r\n") + f;
    throw Erro(mensagem);
  }
  if (certificados.empty()) {
    throw Erro("Nenhum certificado digital (.pfx, .p12) na " + repositorio.Descricao());
  }
  throw Erro("Certificado Digital nao encontrado!");
}

CertificadoPtr LocalizarCertificado(const std::string& numeroSerie, const std::string& cnpjEmitente,
                                    IRepositorioCertificados& repositorio) {
  return LocalizarCertificado(numeroSerie, cnpjEmitente, repositorio, Agora());
}

CertificadoPtr LocalizarCertificado(const std::string& numeroSerie, const std::string& cnpjEmitente,
                                    const std::string& caminho, const std::string& arquivoSenha) {
  TRepositorioPasta repositorio(ResolverLocalRepositorio(caminho, arquivoSenha));
  return LocalizarCertificado(numeroSerie, cnpjEmitente, repositorio);
}

}  // namespace zv
