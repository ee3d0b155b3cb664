/*
 * Drives one SOAP exchange per service. Processar builds the message and resolves the URL from UF,
 * environment and emission form. Executar wraps the message in the service's envelope, posts it
 * through THTTPReqResp, keeps only the result element and reads it. The OnBeforePost hook installs
 * the certificate, proxy, CA file, time-outs and content type. The component's status shows the
 * service during the exchange and returns to idle afterwards, even on failure, and request and
 * answer are saved to files when configured.
 */
#include "webservices/web_services_base.h"

#include "platform/arquivos.h"
#include "platform/erro.h"
#include "security/nota_util.h"
#include "webservices/envelope_soap.h"
#include "webservices/parte_de_nome.h"
#include "webservices/resposta_xml.h"

namespace zv {

namespace {

constexpr int kTimeoutConexaoPadrao = 30;
constexpr int kTimeoutPadrao = 120;

// Runs at the end of every exchange, also when it raised.
class FimDaChamada {
 public:
  explicit FimDaChamada(IComponenteWS& componente) : componente_(componente) {}
  // Runs during unwinding as well. A status handler that raised here would end the program, which
  // is why its errors are swallowed.
  ~FimDaChamada() {
    NotaUtil::AjustarSeparadorDecimal();
    try {
      componente_.SetStatusWS(TStatusWS::swOcioso);
    } catch (...) {
      // A failing status handler must not replace the call's own outcome.
    }
  }
  FimDaChamada(const FimDaChamada&) = delete;
  FimDaChamada& operator=(const FimDaChamada&) = delete;

 private:
  IComponenteWS& componente_;
};

}  // namespace

TWebServicesBase::TWebServicesBase(IComponenteWS& componente)
    : FComponente(componente), FConfiguracoes(componente.ConfiguracoesWS()) {}

bool TWebServicesBase::Processar() {
  MontarMensagem();
  const TServicoSoap* s = Servico();
  // With no service or no address the URL stays empty, and Execute later rejects it with its own
  // message.
  FURL = s && s->endereco ? Endereco(*s->endereco) : std::string();
  return false;
}

std::string TWebServicesBase::Endereco(TServicoCTe servico) const {
  return CTeUtil::ObterURL(FConfiguracoes.UFCodigo(), FConfiguracoes.AmbienteCodigo(),
                           FConfiguracoes.FormaEmissaoCodigo(), servico);
}

std::string TWebServicesBase::MontarEnvelope(const TServicoSoap& s) const {
  // The namespace is the portal prefix followed by the service's path.
  const std::string ns = std::string(kPortalFiscal) + std::string(s.caminhoNamespace);
  switch (s.envelope) {
    case teSoap12Cabecalho:
      return EnvelopeSoap12ComCabecalho(ns, FConfiguracoes.UFCodigo(), FDadosMsg);
    case teSoap11Cadastro:
      // This envelope gets header and data escaped as text, so they travel as character content,
      // not as elements.
      return EnvelopeSoap11Cadastro(ns, NotaUtil::CodificarTextoXml(FCabMsg),
                                    NotaUtil::CodificarTextoXml(FDadosMsg));
    case teSoap12:
      break;
  }
  return EnvelopeSoap12(s.declaracao, ns, FDadosMsg);
}

std::string TWebServicesBase::CortarResultado(const TServicoSoap& s,
                                              const std::string& resposta) const {
  // The answer is parsed as XML and its result element taken by its local name, whatever
  // prefix it carries: an answer that is not well-formed has no result at all, and nothing
  // escaped inside a value can pass for an element.
  const std::string elemento = TRespostaXml::ElementoComoDocumento(resposta, s.elementoResultado);
  // The declaration is added only when asked for and only when a result was found; an empty result
  // stays empty.
  if (s.resultadoEntreTags && !elemento.empty()) return std::string(kDeclaracaoUTF8) + elemento;
  return elemento;
}

void TWebServicesBase::Executar() {
  const TServicoSoap& s = *Servico();
  // Created before anything that can raise, so every way out of this method resets the status.
  FimDaChamada fim(FComponente);
  const std::string envelope = MontarEnvelope(s);

  THTTPReqResp transporte;
  transporte.OnBeforePost = [this](THTTPReqResp& t) { AntesDoEnvio(t); };
  transporte.OnProgresso = [this](const std::string& texto) { FComponente.Progresso(texto); };
  transporte.URL = FURL;
  // The UTF-8 text/xml type set by Execute is later replaced by the SOAP 1.2 type in AntesDoEnvio.
  transporte.UseUTF8InHeader = true;
  transporte.SoapAction = std::string(kPortalFiscal) + std::string(s.caminhoAcao);

  FComponente.SetStatusWS(s.status);
  FCarimbo = CarimboUnico();
  const bool salvar = FConfiguracoes.Salvar();
  if (salvar) {
    const std::string nome = NomeArquivoPedido();
    // The request is saved before the post, so it is kept even when the exchange fails; the answer
    // is saved only after success.
    if (!nome.empty()) FConfiguracoes.SalvarArquivo(nome, FDadosMsg);
  }
  try {
    FRetWS = CortarResultado(s, transporte.Execute(envelope + "\r\n"));
    LerResposta();
    FComponente.SetStatusWS(TStatusWS::swOcioso);
  } catch (const std::exception& e) {
    // Without a prefix the error is re-raised untouched. With one, its message is prefixed and it
    // becomes an Erro.
    if (s.prefixoErro.empty()) throw;
    throw Erro(std::string(s.prefixoErro) + e.what());
  }
  if (salvar) {
    const std::string nome = NomeArquivoResposta();
    if (!nome.empty()) FConfiguracoes.SalvarArquivo(nome, FRetWS);
  }
}

void TWebServicesBase::AntesDoEnvio(THTTPReqResp& transporte) {
  try {
    // Only a certificate failure is wrapped, as "Erro OnBeforePost: " followed by the reason.
    transporte.DefinirCertificadoCliente(FConfiguracoes.CertificadoCliente());
  } catch (const std::exception& e) {
    throw Erro(std::string("Erro OnBeforePost: ") + e.what());
  }
  transporte.DefinirProxy(FConfiguracoes.ProxyHost(), FConfiguracoes.ProxyPort(),
                          FConfiguracoes.ProxyUser(), FConfiguracoes.ProxyPass());
  transporte.DefinirArquivoCA(FConfiguracoes.ArquivoCA());
  // A hung authority must not hang the caller: no setting means the defaults, never "forever".
  const int conexao = FConfiguracoes.TimeoutConexao();
  const int total = FConfiguracoes.Timeout();
  // Zero or negative settings fall back to the defaults: TimeoutConexao 0 and Timeout 60 give
  // 30000 ms and 60000 ms.
  transporte.DefinirTempos(1000L * (conexao > 0 ? conexao : kTimeoutConexaoPadrao),
                           1000L * (total > 0 ? total : kTimeoutPadrao));
  // This runs after Execute's own Content-Type, so this value is the one sent.
  transporte.DefinirCabecalho("Content-Type", "application/soap+xml; charset=utf-8");
}

const std::string& TWebServicesBase::ParteDeNome(const std::string& texto, std::string_view oQue) {
  return ParteDeNomeArquivo(texto, oQue);
}

}  // namespace zv
