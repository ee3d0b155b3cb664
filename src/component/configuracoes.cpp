/*
 * Setters and file helpers of the configuration groups. The emission form and the environment keep
 * a numeric code beside the enum. The UF keeps its code and is rejected when unknown. The
 * certificate serial is normalised, and the certificate is looked up on demand and then cached.
 * Saving creates the folder first and writes the text with CRLF line breaks, wrapping any failure
 * in an Erro that names the path.
 */
#include "component/configuracoes.h"

#include "document/auxiliar.h"
#include "document/chave_acesso.h"
#include "platform/arquivos.h"
#include "platform/data_hora.h"
#include "platform/erro.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"
#include "security/localizar_certificado.h"

namespace zv {

namespace {

std::string NormalizarSerie(const std::string& valor) {
  // Blanks are removed and letters upper-cased, so "ab 12 cd" becomes "AB12CD".
  return Trim(Maiusculas(SubstituirTodos(valor, " ", "")));
}

void GravarTextoEmLinhas(const std::string& caminho, const std::string& texto,
                         TDurabilidade durabilidade) {
  GravarArquivo(caminho, ComQuebrasCRLF(texto), durabilidade);
}

}  // namespace

void TGeralConf::SetFormaEmissao(TpcnTipoEmissao valor) {
  formaEmissao_ = valor;
  // A code that does not read as an integer is stored as 0.
  formaEmissaoCodigo_ = TextoParaInteiroDef(EnumParaCodigo(valor), 0);
}

std::string TGeralConf::PathSalvar() const {
  // A blank setting falls back to the program's own folder.
  return Trim(pathSalvar_).empty() ? PastaDoExecutavel() : pathSalvar_;
}

bool TGeralConf::SalvarArquivo(const std::string& nome, const std::string& texto,
                               TDurabilidade durabilidade) const {
  const std::string pasta = pathSalvar_;
  try {
    ForcarPastas(pasta);
  } catch (const std::exception& e) {
    throw Erro("Erro ao criar diretorio " + pasta + " " + e.what());
  }
  const std::string sep(1, SeparadorPasta());
  // Doubled separators collapse, so folder "/dados/" and name "a.xml" give "/dados/a.xml" rather
  // than "/dados//a.xml".
  const std::string caminho = SubstituirTodos(pasta + sep + nome, sep + sep, sep);
  try {
    GravarTextoEmLinhas(caminho, texto, durabilidade);
  } catch (const std::exception& e) {
    throw Erro("Erro ao salvar: " + caminho + " - " + e.what());
  }
  return true;
}

bool TGeralConf::SalvarArquivoXml(const std::string& nome, const std::string& texto) const {
  try {
    ForcarPastas(PathSalvarXML);
    const std::string caminho = PathSalvarXML + SeparadorPasta() + nome;
    AfastarArquivoExistente(caminho, ".xml");
    GravarTextoEmLinhas(caminho, texto, TDurabilidade::Documento);
  } catch (const std::exception& e) {
    throw Erro(std::string("Erro ao salvar .") + e.what());
  }
  return true;
}

void TWebServicesConf::SetUF(const std::string& valor) {
  const int codigo = CodigoDaUF(valor);
  // An unknown UF raises before either field changes, so the previous UF and its code stay paired.
  if (codigo == 0) throw Erro("UF inválida");
  uf_ = valor;
  ufCodigo_ = codigo;
}

void TWebServicesConf::SetAmbiente(TpcnTipoAmbiente valor) {
  ambiente_ = valor;
  ambienteCodigo_ = TextoParaInteiroDef(EnumParaCodigo(valor), 0);
}

TCertificadosConf::TCertificadosConf(const std::string& cnpjEmitente)
    : cnpj_(NormalizarCNPJ(cnpjEmitente)) {}

void TCertificadosConf::SetNumeroSerie(const std::string& valor) {
  numeroSerie_ = NormalizarSerie(valor);
}

CertificadoPtr TCertificadosConf::Certificado() const {
  // While no certificate has been found, each call looks it up again. Once one is cached, it is
  // returned even if the serial changes afterwards.
  if (!cache_) cache_ = LocalizarCertificado(numeroSerie_, cnpj_, Caminho, ArquivoSenha);
  return cache_;
}

TConfiguracoes::TConfiguracoes(const std::string& cnpjEmitente) : Certificados(cnpjEmitente) {}

}  // namespace zv
