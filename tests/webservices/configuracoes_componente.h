/*
 * Test doubles for the web-service component interfaces. ConfiguracoesTeste answers each settings
 * query from a public field. DocumentoTeste holds one document's XML and keeps the confirmation
 * flag and message the code sets on it. ComponenteTeste serves its own conf as the settings and
 * itself as the document list. Tests fill the fields before a call and read arquivosSalvos, status
 * and each document's confirmada and mensagem afterwards.
 */
#pragma once
// A component for the web-service tests: plain settings fields, a list of documents and the
// record of every status change. Files are written as the component writes them: CR LF lines
// into PathSalvar.
#include <string>
#include <vector>

#include "platform/arquivos.h"
#include "platform/erro.h"
#include "security/certificado.h"
#include "webservices/componente_ws.h"

namespace zvtest {

class ConfiguracoesTeste : public zv::IConfiguracoesWS {
 public:
  int uf = 35, ambiente = 2, formaEmissao = 1;
  std::string proxyHost, proxyPort, proxyUser, proxyPass, arquivoCA;
  int timeoutConexao = 30, timeout = 120;
  bool salvar = false;
  std::string pathSalvar, pathSalvarXML;
  zv::CertificadoPtr certificado;
  std::vector<std::string> arquivosSalvos;  // names given to SalvarArquivo, in order

  int UFCodigo() const override { return uf; }
  int AmbienteCodigo() const override { return ambiente; }
  std::string ProxyHost() const override { return proxyHost; }
  std::string ProxyPort() const override { return proxyPort; }
  std::string ProxyUser() const override { return proxyUser; }
  std::string ProxyPass() const override { return proxyPass; }
  std::string ArquivoCA() const override { return arquivoCA; }
  int TimeoutConexao() const override { return timeoutConexao; }
  int Timeout() const override { return timeout; }
  int FormaEmissaoCodigo() const override { return formaEmissao; }
  void SetFormaEmissao(zv::TpcnTipoEmissao valor) override {
    // The enum is turned into its code text and then parsed, so std::stoi throws if that code is
    // not a number.
    formaEmissao = std::stoi(zv::EnumParaCodigo(valor));
  }
  bool Salvar() const override { return salvar; }
  std::string PathSalvar() const override { return pathSalvar; }
  std::string PathSalvarXML() const override { return pathSalvarXML; }
  // Only names from this method are recorded; SalvarArquivoXml writes without adding to
  // arquivosSalvos.
  void SalvarArquivo(const std::string& nome, const std::string& texto) override {
    arquivosSalvos.push_back(nome);
    zv::GravarArquivo(pathSalvar + "/" + nome, zv::ComQuebrasCRLF(texto));
  }
  void SalvarArquivoXml(const std::string& nome, const std::string& texto) override {
    zv::GravarArquivo(pathSalvarXML + "/" + nome, zv::ComQuebrasCRLF(texto));
  }
  zv::CertificadoPtr CertificadoCliente() override {
    // A null certificate makes the request fail with this error instead of returning nothing.
    if (!certificado) throw zv::Erro("Certificado Digital nao encontrado!");
    return certificado;
  }
};

class DocumentoTeste : public zv::IConhecimentoWS {
 public:
  std::string xml, id;
  zv::TpcnTipoEmissao emissao = zv::teNormal;
  bool confirmada = false;
  std::string mensagem;

  std::string XML() const override { return xml; }
  // Returns the same text as XML(), so tests see no separate signed form.
  std::string XMLAssinado() const override { return xml; }
  std::string Id() const override { return id; }
  zv::TpcnTipoEmissao tpEmis() const override { return emissao; }
  bool Confirmada() const override { return confirmada; }
  void SetConfirmada(bool valor) override { confirmada = valor; }
  void SetMensagem(const std::string& valor) override { mensagem = valor; }
};

class ComponenteTeste : public zv::IComponenteWS, public zv::IConhecimentosWS {
 public:
  ConfiguracoesTeste conf;
  std::vector<DocumentoTeste> documentos;
  std::vector<zv::TStatusWS> status;  // every status set, in order

  zv::IConfiguracoesWS& ConfiguracoesWS() override { return conf; }
  void SetStatusWS(zv::TStatusWS valor) override { status.push_back(valor); }
  zv::IConhecimentosWS& ConhecimentosWS() override { return *this; }
  int Count() const override { return static_cast<int>(documentos.size()); }
  // at() throws std::out_of_range for an index outside the list, rather than reading past it.
  zv::IConhecimentoWS& Item(int indice) override { return documentos.at(indice); }
};

}  // namespace zvtest
