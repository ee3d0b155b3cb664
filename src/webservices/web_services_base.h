#pragma once
// The base of every web-service call: it builds the service's message and finds its endpoint,
// wraps the message in the service's SOAP envelope, posts it with the client certificate, cuts
// the result element out of the answer and keeps the request and the answer as files when the
// settings ask for it. Each service describes itself and reads its own answer.
#include <optional>
#include <string>
#include <string_view>

#include "webservices/componente_ws.h"
#include "webservices/obter_url.h"
#include "webservices/transporte_http.h"

namespace zv {

enum TTipoEnvelope {
  teSoap12,           // SOAP 1.2, message as XML in cteDadosMsg
  teSoap12Cabecalho,  // SOAP 1.2 with the cteCabecMsg header (legacy cancellation, voiding)
  teSoap11Cadastro,   // SOAP 1.1 of the registry query, messages entity-encoded
};

// What distinguishes one service's exchange from another's.
struct TServicoSoap {
  TStatusWS status;
  std::optional<TServicoCTe> endereco;  // none: the service has no endpoint
  TTipoEnvelope envelope;
  std::string_view declaracao;        // XML declaration of the SOAP 1.2 envelope without header
  std::string_view caminhoNamespace;  // after the portal's namespace base
  std::string_view caminhoAcao;       // likewise, the SOAP action
  std::string_view elementoResultado;
  // Event services keep their result element as a document with an XML declaration.
  bool resultadoEntreTags = false;
  // Failures from the POST to the reading of the answer are raised as this prefix + the
  // message; empty: they pass unchanged.
  std::string_view prefixoErro;
};

class TWebServicesBase {
 public:
  explicit TWebServicesBase(IComponenteWS& componente);
  virtual ~TWebServicesBase() = default;
  TWebServicesBase(const TWebServicesBase&) = delete;
  TWebServicesBase& operator=(const TWebServicesBase&) = delete;

  // In the base: builds the message and the endpoint, returns false. Every service overrides
  // it, calling the base first, and returns true on success as defined by the service.
  virtual bool Processar();

  const std::string& CabMsg() const { return FCabMsg; }      // SOAP header message (registry)
  const std::string& DadosMsg() const { return FDadosMsg; }  // request XML, as filed
  const std::string& RetWS() const { return FRetWS; }        // result element of the answer
  const std::string& Msg() const { return FMsg; }            // outcome text for the caller
  void SetMsg(const std::string& valor) { FMsg = valor; }
  const std::string& URL() const { return FURL; }

 protected:
  // The service's description; null for classes that post nothing themselves.
  virtual const TServicoSoap* Servico() const { return nullptr; }
  virtual void MontarMensagem() {}
  // Names of the request and response files written when Salvar is on; empty: no file.
  virtual std::string NomeArquivoPedido() { return {}; }
  virtual std::string NomeArquivoResposta() { return {}; }
  // Reads FRetWS into the service's results and sets FMsg.
  virtual void LerResposta() {}
  // The service's address: by default the authoriser of the configured state under the
  // configured emission form (empty when there is none).
  virtual std::string Endereco(TServicoCTe servico) const;

  // One exchange: envelope, transport, component status, request file, POST, decoding and cut,
  // reading, response file; at the end, whatever happened, the decimal separator is reset and
  // the status set back to idle.
  void Executar();
  // The HTTP hook: client certificate, proxy, extra CAs, time-outs and content type.
  void AntesDoEnvio(THTTPReqResp& transporte);

  // The prefix of the request and answer files of the current exchange ("yyyymmddhhnnss-PID-N",
  // the same for both): concurrent runs, and repeated calls of one run, never share a name.
  const std::string& Carimbo() const { return FCarimbo; }
  // A text from outside (a key, an identifier) that becomes part of a file name: refused when
  // it holds a folder separator or "..".
  static const std::string& ParteDeNome(const std::string& texto, std::string_view oQue);

  IComponenteWS& FComponente;
  IConfiguracoesWS& FConfiguracoes;
  std::string FCabMsg, FDadosMsg, FRetWS, FMsg, FURL, FCarimbo;

 private:
  std::string MontarEnvelope(const TServicoSoap& s) const;
  std::string CortarResultado(const TServicoSoap& s, const std::string& resposta) const;
};

}  // namespace zv
