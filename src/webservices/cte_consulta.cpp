/*
 * Sends the situation query for one key and reads the answer into RetConsSitCTe. The shared return
 * fields, the event type and the authorisation protocol are copied from that answer. When a
 * TCteRetRecepcao was given at construction, it also receives the cancellation protocol and
 * reparses the same answer text after every query. The key that MontarMensagem checks is also used
 * for the file names and for LerResposta.
 */
#include "webservices/cte_consulta.h"

#include "document/chave_acesso.h"
#include "webservices/conferencia_retorno.h"
#include "webservices/cons_sit_cte.h"
#include "webservices/cte_ret_recepcao.h"
#include "webservices/envelope_soap.h"

namespace zv {

namespace {
constexpr TServicoSoap kConsulta = {
    .status = TStatusWS::swConsulta,
    .endereco = scConsulta,
    .envelope = teSoap12,
    .declaracao = kDeclaracaoUtf8Minusculas,
    .caminhoNamespace = "/cte/wsdl/CTeConsultaV4",
    .caminhoAcao = "/cte/wsdl/CTeConsultaV4/cteConsultaCT",
    .elementoResultado = "cteConsultaCTResult",
    .resultadoEntreTags = false,
    .prefixoErro = "",
};
}  // namespace

TCTeConsulta::TCTeConsulta(IComponenteWS& componente, TCteRetRecepcao* retRecepcao)
    : TWebServicesBase(componente), retRecepcao_(retRecepcao) {}

const TServicoSoap* TCTeConsulta::Servico() const {
  return &kConsulta;
}

void TCTeConsulta::MontarMensagem() {
  TConsSitCTe consulta;
  consulta.schema = TsPL400;
  consulta.tpAmb = FConfiguracoes.AmbienteCodigo() == 1 ? taProducao : taHomologacao;
  // Nothing is asked, and no file named, about a key that cannot be one; path characters keep
  // their own refusal.
  ParteDeNome(chCTe, "A chave");
  // chCTe is overwritten with the checked form, so the message, the file names and LerResposta all
  // use the same key.
  chCTe = ChaveConferida(chCTe);
  consulta.chCTe = chCTe;
  consulta.MontarXml();
  FDadosMsg = consulta.Gerador.ArquivoFormatoXML;
}

std::string TCTeConsulta::NomeArquivoPedido() {
  return ParteDeNome(chCTe, "A chave") + "-ped-sit.xml";
}

std::string TCTeConsulta::NomeArquivoResposta() {
  return ParteDeNome(chCTe, "A chave") + "-sit.xml";
}

void TCTeConsulta::LerResposta() {
  RetConsSitCTe = std::make_unique<TRetConsSitCTe>();
  // The key is derived with ChaveDoId and set before parsing, so RetConsSitCTe holds it during
  // InterpretarXml.
  RetConsSitCTe->chCTe = ChaveDoId(chCTe);
  RetConsSitCTe->InterpretarXml(FRetWS);
  static_cast<TCamposRetorno&>(*this) = *RetConsSitCTe;
  tpEvento = RetConsSitCTe->tpEvento;
  Protocolo = RetConsSitCTe->protCTe;
  FMsg = xMotivo;
  // Without a holder, the query only fills its own fields.
  if (retRecepcao_) {
    retRecepcao_->ProtocoloCancelamento = RetConsSitCTe->retCancCTe;
    retRecepcao_->LerRetorno(FRetWS);
  }
}

bool TCTeConsulta::Processar() {
  TWebServicesBase::Processar();
  Executar();
  // A cStat of 135 counts only with event type "110111"; 135 with any other tpEvento returns
  // false.
  return cStat == 100 || cStat == 101 || cStat == 110 || (cStat == 135 && tpEvento == "110111");
}

}  // namespace zv
