/*
 * Queries the service status of the configured state's authorisers. The request carries the
 * environment and the configured state code. The answer fills the shared return fields, the
 * receipt and return times, the average time and the observation. FMsg joins xMotivo and xObs.
 * Processar returns true only for cStat 107, so any other status, including a readable one,
 * returns false.
 */
#include "webservices/cte_status_servico.h"

#include "webservices/cons_stat_serv.h"
#include "webservices/envelope_soap.h"
#include "webservices/ret_cons_stat_serv.h"

namespace zv {

namespace {
constexpr TServicoSoap kStatus = {
    .status = TStatusWS::swStatusServico,
    .endereco = scStatusServico,
    .envelope = teSoap12,
    .declaracao = kDeclaracaoUTF8,
    .caminhoNamespace = "/cte/wsdl/CTeStatusServicoV4",
    .caminhoAcao = "/cte/wsdl/CTeStatusServicoV4/cteStatusServicoCT",
    .elementoResultado = "cteStatusServicoCTResult",
    .resultadoEntreTags = false,
    .prefixoErro =
        "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente "
        "novamente.\r\n- ",
};
}  // namespace

const TServicoSoap* TCTeStatusServico::Servico() const {
  return &kStatus;
}

void TCTeStatusServico::MontarMensagem() {
  TConsStatServ consulta;
  consulta.schema = TsPL400;
  // Environment code 1 maps to production; any other code maps to homologation.
  consulta.tpAmb = FConfiguracoes.AmbienteCodigo() == 1 ? taProducao : taHomologacao;
  consulta.cUF = FConfiguracoes.UFCodigo();
  consulta.MontarXml();
  FDadosMsg = consulta.Gerador.ArquivoFormatoXML;
}

std::string TCTeStatusServico::NomeArquivoPedido() {
  return Carimbo() + "-ped-sta.xml";
}

std::string TCTeStatusServico::NomeArquivoResposta() {
  return Carimbo() + "-sta.xml";
}

void TCTeStatusServico::LerResposta() {
  TRetConsStatServ retorno;
  retorno.InterpretarXml(FRetWS);
  // Assigning through the TCamposRetorno base copies cStat and xMotivo, which FMsg and Processar
  // use below.
  static_cast<TCamposRetorno&>(*this) = retorno;
  dhRecbto = retorno.dhRecbto;
  TMed = retorno.tMed;
  dhRetorno = retorno.dhRetorno;
  xObs = retorno.xObs;
  // The CRLF is always added, so an answer without an observation leaves FMsg ending in "\r\n".
  FMsg = xMotivo + "\r\n" + xObs;
}

bool TCTeStatusServico::Processar() {
  TWebServicesBase::Processar();
  Executar();
  return cStat == 107;
}

}  // namespace zv
