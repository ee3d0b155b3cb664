/*
 * Picks the signing certificate from a certificate store in up to three passes over the list the
 * store returns, each taking the first unexpired certificate in that list's order that fits. When
 * no pass finds one, it decides what to raise: the store's open failures first, then an empty
 * store, then a per-certificate explanation. The shorter overloads supply the current time and a
 * folder store.
 */
#include "security/localizar_certificado.h"

#include <filesystem>
#include <functional>

#include "document/chave_acesso.h"
#include "platform/data_hora.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "security/repositorio_pasta.h"

namespace zv {

namespace {

// Example: " 3a f0 " becomes "3AF0".
std::string SerialNormalizado(const std::string& s) {
  return Trim(Maiusculas(SubstituirTodos(s, " ", "")));
}

// Only the end of validity is tested here; ValidoDe is not looked at.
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

// The CN of a subject ("NAME:CNPJ" for ICP-Brasil), else the whole subject.
std::string NomeComum(const std::string& subject) {
  // Example: "CN=EMPRESA LTDA:11222333000181, OU=X" gives cn 0 and fim 30, so substr(3, 27) is
  // "EMPRESA LTDA:11222333000181".
  const std::size_t cn = subject.find("CN=");
  if (cn == std::string::npos) return subject;
  const std::size_t fim = subject.find(',', cn);
  return subject.substr(cn + 3, fim == std::string::npos ? std::string::npos : fim - cn - 3);
}

// Why none of the store's certificates was taken, each named by its file.
std::string MotivoNaoEncontrado(const std::vector<CertificadoPtr>& certificados,
                                const std::string& serial, const std::string& cnpj, TDateTime agora,
                                const std::string& descricao) {
  // An empty cnpj also makes every CNPJ pass take nothing, so the message names the settings keys
  // instead of listing certificates.
  if (serial.empty() && cnpj.empty())
    return "CNPJ do emitente não informado (chave CNPJ da seção Emitente) nem número de série "
           "(chave NumSerie da seção Certificado)";
  std::string procurado = "Nenhum certificado válido";
  if (!serial.empty()) procurado += " com o número de série " + serial;
  if (!serial.empty() && !cnpj.empty()) procurado += " nem";
  if (!cnpj.empty()) procurado += " do CNPJ " + cnpj;
  std::string encontrados;
  // Every certificate is listed: expired ones with their expiry date, the others with their CN, so
  // each skip can be told apart.
  for (const auto& c : certificados) {
    const std::string arquivo = std::filesystem::path(c->Origem()).filename().string();
    encontrados +=
        (encontrados.empty() ? "" : "; ") + arquivo +
        (c->ValidoAte() <= agora ? " venceu em " + FormatarDataHora("dd/mm/yyyy", c->ValidoAte())
                                 : " é de " + NomeComum(c->SubjectName()));
  }
  return procurado + " na " + descricao + ": " + encontrados;
}

}  // namespace

CertificadoPtr LocalizarCertificado(const std::string& numeroSerie, const std::string& cnpjEmitente,
                                    IRepositorioCertificados& repositorio, TDateTime agora) {
  const std::vector<CertificadoPtr> certificados = repositorio.Certificados();
  const std::string serial = SerialNormalizado(numeroSerie);
  // Example: "11.222.333/0001-81" gives cnpj "11222333000181" and raiz "11222333"; an empty cnpj
  // gives an empty raiz, which Contem rejects.
  const std::string cnpj = NormalizarCNPJ(cnpjEmitente);
  const std::string raiz = cnpj.substr(0, 8);

  CertificadoPtr achado;
  if (!serial.empty()) {
    achado = Primeiro(certificados, agora,
                      [&](const TCertificado& c) { return c.NumeroSerie() == serial; });
  }
  // Each pass runs only when the earlier ones found nothing, so a serial match wins over a
  // certificate that holds the CNPJ.
  if (!achado) {
    achado = Primeiro(certificados, agora, [&](const TCertificado& c) {
      return Contem(Maiusculas(c.SubjectName()), cnpj);
    });
  }
  // The root match also takes a certificate of another branch of the same company, such as
  // 11222333000262.
  if (!achado) {
    achado = Primeiro(certificados, agora, [&](const TCertificado& c) {
      return Contem(Maiusculas(c.SubjectName()), raiz);
    });
  }
  if (achado) return achado;

  // Failures are reported only after all passes fail, so an unreadable file does not block a
  // certificate that was found.
  const std::vector<std::string> falhas = repositorio.Falhas();
  if (!falhas.empty()) {
    std::string mensagem;
    for (const auto& f : falhas) mensagem += (mensagem.empty() ? "" : "\r\n") + f;
    throw Erro(mensagem);
  }
  if (certificados.empty()) {
    throw Erro("Nenhum certificado digital (.pfx, .p12) na " + repositorio.Descricao());
  }
  throw Erro("Certificado Digital nao encontrado! " +
             MotivoNaoEncontrado(certificados, serial, cnpj, agora, repositorio.Descricao()));
}

CertificadoPtr LocalizarCertificado(const std::string& numeroSerie, const std::string& cnpjEmitente,
                                    IRepositorioCertificados& repositorio) {
  return LocalizarCertificado(numeroSerie, cnpjEmitente, repositorio, Agora());
}

CertificadoPtr LocalizarCertificado(const std::string& numeroSerie, const std::string& cnpjEmitente,
                                    const std::string& caminho, const std::string& arquivoSenha) {
  // The store lives only for this call; the returned shared pointer keeps the certificate alive
  // after it.
  TRepositorioPasta repositorio(ResolverLocalRepositorio(caminho, arquivoSenha));
  return LocalizarCertificado(numeroSerie, cnpjEmitente, repositorio);
}

}  // namespace zv
