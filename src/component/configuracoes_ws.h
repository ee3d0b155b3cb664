/*
 * Adapts TConfiguracoes to IConfiguracoesWS. Every getter reads the live setting through the kept
 * reference, so a change made to the settings after construction is seen by the next web-service
 * call. The emission-form setter and the two save methods forward to TGeralConf, so the
 * web-service layer can change and write through the general settings without knowing their class.
 */
#pragma once
// The settings as the web-service calls read them.
#include "component/configuracoes.h"
#include "webservices/iconfiguracoes_ws.h"

namespace zv {

class TConfiguracoesWS : public IConfiguracoesWS {
 public:
  // Holds a reference, not a copy: the TConfiguracoes passed in must outlive this adapter.
  explicit TConfiguracoesWS(TConfiguracoes& conf) : conf_(conf) {}

  int UFCodigo() const override { return conf_.WebServices.UFCodigo(); }
  int AmbienteCodigo() const override { return conf_.WebServices.AmbienteCodigo(); }
  std::string ProxyHost() const override { return conf_.WebServices.ProxyHost; }
  std::string ProxyPort() const override { return conf_.WebServices.ProxyPort; }
  std::string ProxyUser() const override { return conf_.WebServices.ProxyUser; }
  std::string ProxyPass() const override { return conf_.WebServices.ProxyPass; }
  std::string ArquivoCA() const override { return conf_.WebServices.ArquivoCA; }
  int TimeoutConexao() const override { return conf_.WebServices.TimeoutConexao; }
  int Timeout() const override { return conf_.WebServices.Timeout; }
  int FormaEmissaoCodigo() const override { return conf_.Geral.FormaEmissaoCodigo(); }
  void SetFormaEmissao(TpcnTipoEmissao valor) override { conf_.Geral.SetFormaEmissao(valor); }
  bool Salvar() const override { return conf_.Geral.Salvar; }
  std::string PathSalvar() const override { return conf_.Geral.PathSalvar(); }
  std::string PathSalvarXML() const override { return conf_.Geral.PathSalvarXML; }
  // TGeralConf's boolean result is dropped here, so a failed write reaches the caller only as the
  // exception TGeralConf raises.
  void SalvarArquivo(const std::string& nome, const std::string& texto) override {
    conf_.Geral.SalvarArquivo(nome, texto);
  }
  void SalvarArquivoXml(const std::string& nome, const std::string& texto) override {
    conf_.Geral.SalvarArquivoXml(nome, texto);
  }
  CertificadoPtr CertificadoCliente() override { return conf_.Certificados.Certificado(); }

 private:
  TConfiguracoes& conf_;
};

}  // namespace zv
