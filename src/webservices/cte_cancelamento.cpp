/*
 * Builds a cancCTe request under layout 3.00 from the key, protocol and reason, signs it with the
 * client certificate and validates the signed text before it becomes the message. The answer is
 * read into the shared return fields, the receipt time and the cancellation protocol. The key is
 * the base of both file names.
 */
#include "webservices/cte_cancelamento.h"

#include "platform/erro.h"
#include "security/assinatura.h"
#include "security/validacao_schema.h"
#include "webservices/canc_cte.h"
#include "webservices/ret_canc_cte.h"

namespace zv {

namespace {
constexpr TServicoSoap kCancelamento = {
    .status = TStatusWS::swCancelamento,
    .endereco = std::nullopt,
    .envelope = teSoap12Cabecalho,
    .declaracao = "",
    .caminhoNamespace = "/cte/wsdl/CteCancelamento",
    .caminhoAcao = "/cte/wsdl/CteCancelamento/cteCancelamentoCT",
    .elementoResultado = "retCancCTe",
    .resultadoEntreTags = false,
    .prefixoErro = "",
};
}  // namespace

const TServicoSoap* TCTeCancelamento::Servico() const {
  return &kCancelamento;
}

void TCTeCancelamento::MontarMensagem() {
  TcancCTe pedido;
  pedido.Schema = TsPL300;
  // Environment code 1 maps to production; any other code maps to homologation.
  pedido.tpAmb = FConfiguracoes.AmbienteCodigo() == 1 ? taProducao : taHomologacao;
  pedido.chCTe = chCTe;
  pedido.nProt = Protocolo;
  pedido.xJust = xJust;
  pedido.MontarXml();

  const std::string assinado =
      AssinarDocumento(TVarianteAssinatura::vaCTe, pedido.Gerador.ArquivoFormatoXML,
                       *FConfiguracoes.CertificadoCliente());
  std::string motivo;
  // A validation failure throws before FDadosMsg is assigned, so an invalid request is never
  // stored as the message.
  if (!ValidarContraSchema(assinado, motivo))
    throw Erro("Falha na validação dos dados do cancelamento \r\n" + motivo);
  FDadosMsg = assinado;
}

std::string TCTeCancelamento::NomeArquivoPedido() {
  return ParteDeNome(chCTe, "A chave") + "-ped-can.xml";
}

std::string TCTeCancelamento::NomeArquivoResposta() {
  return ParteDeNome(chCTe, "A chave") + "-can.xml";
}

void TCTeCancelamento::LerResposta() {
  TRetCancCTe retorno;
  retorno.InterpretarXml(FRetWS);
  // Assigning through the TCamposRetorno base copies the answer's common fields, including the
  // xMotivo that FMsg takes below.
  static_cast<TCamposRetorno&>(*this) = retorno;
  dhRecbto = retorno.dhRecbto;
  ProtocoloCancelamento = retorno.nProt;
  FMsg = xMotivo;
}

bool TCTeCancelamento::Processar() {
  TWebServicesBase::Processar();
  Executar();
  // Both 101 and 135 count as success; any other cStat returns false, even after a complete
  // exchange.
  return cStat == 101 || cStat == 135;
}

}  // namespace zv
