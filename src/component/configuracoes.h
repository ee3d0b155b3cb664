#pragma once
// The component's settings: general (emission form, folders, time-zone suffix, file saving),
// web services (state, environment, proxy, TLS and time-outs) and certificate (which certificate
// signs, where the store is).
#include <memory>
#include <string>

#include "document/conversao.h"
#include "platform/arquivos.h"
#include "platform/relogio.h"
#include "security/certificado.h"

namespace zv {

class TGeralConf {
 public:
  TpcnTipoEmissao FormaEmissao() const { return formaEmissao_; }
  void SetFormaEmissao(TpcnTipoEmissao valor);
  int FormaEmissaoCodigo() const { return formaEmissaoCodigo_; }

  bool Salvar = false;
  // The stored folder, or the program's folder (with a final separator) when blank.
  std::string PathSalvar() const;
  void SetPathSalvar(const std::string& valor) { pathSalvar_ = valor; }
  std::string PathSalvarPDF;
  std::string PathSalvarXML;
  std::string AbrirPDFAuto;
  // The offset date-times are written with ("-03:00"); empty: the host zone's.
  std::string TZD;
  TRelogio Relogio;
  // The current instant in that offset, and the offset written after it.
  TDataHoraComFuso AgoraNoFuso() const { return zv::AgoraNoFuso(Relogio, TZD); }

  // Writes `texto` as CR LF lines into PathSalvar; raises on failure. What goes there are traces
  // of the exchanges unless the caller says the file is a document.
  bool SalvarArquivo(const std::string& nome, const std::string& texto,
                     TDurabilidade durabilidade = TDurabilidade::Rastro) const;
  // Writes into PathSalvarXML; an existing file of the same name is first moved aside under a
  // time-stamped name, never overwritten.
  bool SalvarArquivoXml(const std::string& nome, const std::string& texto) const;

 private:
  TpcnTipoEmissao formaEmissao_ = teNormal;
  int formaEmissaoCodigo_ = 1;
  std::string pathSalvar_;
};

class TWebServicesConf {
 public:
  bool Visualizar = false;
  const std::string& UF() const { return uf_; }
  // Accepts only the 27 state abbreviations in upper case; raises "UF inválida" otherwise.
  void SetUF(const std::string& valor);
  int UFCodigo() const { return ufCodigo_; }
  TpcnTipoAmbiente Ambiente() const { return ambiente_; }
  void SetAmbiente(TpcnTipoAmbiente valor);
  int AmbienteCodigo() const { return ambienteCodigo_; }

  std::string ProxyHost, ProxyPort, ProxyUser, ProxyPass;
  // Extra trusted CA bundle (PEM) for the authorities' servers, and time-outs in seconds.
  std::string ArquivoCA;
  int TimeoutConexao = 30;
  int Timeout = 120;

 private:
  std::string uf_ = "SP";
  int ufCodigo_ = 35;
  TpcnTipoAmbiente ambiente_ = taHomologacao;
  int ambienteCodigo_ = 2;
};

class TCertificadosConf {
 public:
  explicit TCertificadosConf(const std::string& cnpjEmitente);
  std::string NumeroSerie() const { return numeroSerie_; }
  void SetNumeroSerie(const std::string& valor);
  const std::string& CNPJ() const { return cnpj_; }
  // Where the certificate store lies and where its password comes from.
  std::string Caminho;
  std::string ArquivoSenha;
  // The signing certificate, looked up in the store on first use and kept for the run; raises
  // when it cannot be found.
  CertificadoPtr Certificado() const;

 private:
  std::string numeroSerie_;
  std::string cnpj_;
  mutable CertificadoPtr cache_;
};

class TConfiguracoes {
 public:
  explicit TConfiguracoes(const std::string& cnpjEmitente);
  TGeralConf Geral;
  TWebServicesConf WebServices;
  TCertificadosConf Certificados;
};

}  // namespace zv
