#pragma once
// What the web-service calls read from the component's settings, and the two file writers they
// use. The component adapts its settings object to this view; the calls read it at call time, so
// a change of state, environment or emission form takes effect at the next call.
#include <string>

#include "document/conversao.h"
#include "security/certificado.h"

namespace zv {

class IConfiguracoesWS {
 public:
  virtual ~IConfiguracoesWS() = default;

  // Web-service settings.
  virtual int UFCodigo() const = 0;           // IBGE code of the configured state
  virtual int AmbienteCodigo() const = 0;     // 1 production, 2 homologation
  virtual std::string ProxyHost() const = 0;  // empty: direct connection
  virtual std::string ProxyPort() const = 0;
  virtual std::string ProxyUser() const = 0;  // empty: no proxy credentials
  virtual std::string ProxyPass() const = 0;  // a secret: never logged or shown
  virtual std::string ArquivoCA() const = 0;  // extra trusted CA bundle (PEM); empty: none
  virtual int TimeoutConexao() const = 0;     // seconds
  virtual int Timeout() const = 0;            // seconds, whole exchange

  // General settings.
  virtual int FormaEmissaoCodigo() const = 0;
  virtual void SetFormaEmissao(TpcnTipoEmissao valor) = 0;
  virtual bool Salvar() const = 0;
  virtual std::string PathSalvar() const = 0;
  virtual std::string PathSalvarXML() const = 0;
  // Write a text as CR LF lines into PathSalvar / PathSalvarXML; raise on failure.
  virtual void SalvarArquivo(const std::string& nome, const std::string& texto) = 0;
  virtual void SalvarArquivoXml(const std::string& nome, const std::string& texto) = 0;

  // The client certificate of the TLS connections (the cached signing certificate); raises when
  // none can be found.
  virtual CertificadoPtr CertificadoCliente() = 0;
};

}  // namespace zv
