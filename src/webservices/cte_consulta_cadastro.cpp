/*
 * Queries a state's taxpayer registry. Endereco chooses the address from the UF given as input,
 * not from the configured state. MontarMensagem writes a separate header, with versions 1.02 and
 * 1.01, into FCabMsg and the ConsCad body into FDadosMsg. LerResposta copies the answer's fields
 * and replaces the identifying inputs only on cStat 111. File names use Carimbo, since no key
 * exists. Processar always returns false, so the outcome is read from cStat and xMotivo.
 */
#include "webservices/cte_consulta_cadastro.h"

#include "document/auxiliar.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "webservices/cabecalho.h"
#include "webservices/cons_cad.h"

namespace zv {

namespace {
constexpr TServicoSoap kCadastro = {
    .status = TStatusWS::swCadastro,
    .endereco = scConsultaCadastro,
    .envelope = teSoap11Cadastro,
    .declaracao = "",
    .caminhoNamespace = "/nfe/wsdl/CadConsultaCadastro",
    .caminhoAcao = "/nfe/wsdl/CadConsultaCadastro/consultaCadastro",
    .elementoResultado = "consultaCadastroResult",
    .resultadoEntreTags = false,
    .prefixoErro = "",
};
}  // namespace

std::string TCTeConsultaCadastro::Endereco(TServicoCTe servico) const {
  constexpr int kEmissaoNormal = 1;
  // The UF is trimmed and upper-cased before lookup, so " sp " is looked up as "SP". The error
  // message still quotes the UF exactly as given.
  const std::string sigla = Maiusculas(Trim(UF));
  // A code of 0 from CodigoDaUF is treated as "not a state".
  const int codigo = CodigoDaUF(sigla);
  if (codigo == 0) throw Erro("UF invalida para a consulta cadastro: \"" + UF + "\"");
  // Only environment code 1 is named production in the error; every other code is reported as
  // homologation.
  const int ambiente = FConfiguracoes.AmbienteCodigo();
  std::string url = CTeUtil::ObterURL(codigo, ambiente, kEmissaoNormal, servico);
  if (url.empty())
    throw Erro("A SEFAZ da UF " + sigla + " nao oferece a consulta cadastro (CadConsultaCadastro)" +
               (ambiente == 1 ? " em producao" : " em homologacao"));
  return url;
}

const TServicoSoap* TCTeConsultaCadastro::Servico() const {
  return &kCadastro;
}

void TCTeConsultaCadastro::MontarMensagem() {
  // The writers' alerts do not stop the query: the authority judges the request.
  TCabecalho cabecalho;
  cabecalho.Versao = "1.02";
  cabecalho.VersaoDados = "1.01";
  cabecalho.MontarXml();
  // The header goes to FCabMsg, apart from the body in FDadosMsg.
  FCabMsg = cabecalho.Gerador.ArquivoFormatoXML;

  TConsCad consulta;
  consulta.schema = TsPL200;
  consulta.UF = UF;
  consulta.IE = IE;
  consulta.CNPJ = CNPJ;
  consulta.CPF = CPF;
  // The return value is ignored, so a request with writer alerts is still sent.
  consulta.MontarXml();
  FDadosMsg = consulta.Gerador.ArquivoFormatoXML;
}

std::string TCTeConsultaCadastro::NomeArquivoPedido() {
  return Carimbo() + "-ped-cad.xml";
}

std::string TCTeConsultaCadastro::NomeArquivoResposta() {
  return Carimbo() + "-cad.xml";
}

void TCTeConsultaCadastro::LerResposta() {
  RetConsCad = std::make_unique<TRetConsCad>();
  RetConsCad->InterpretarXml(FRetWS);
  verAplic = RetConsCad->verAplic;
  cStat = RetConsCad->cStat;
  xMotivo = RetConsCad->xMotivo;
  cUF = RetConsCad->cUF;
  dhCons = RetConsCad->dhCons;
  // On any cStat other than 111, the inputs stay as the caller set them.
  if (cStat == 111) {
    UF = RetConsCad->UF;
    IE = RetConsCad->IE;
    CNPJ = RetConsCad->CNPJ;
    CPF = RetConsCad->CPF;
  }
  FMsg = xMotivo;
}

bool TCTeConsultaCadastro::Processar() {
  TWebServicesBase::Processar();
  Executar();
  return false;
}

}  // namespace zv
