/*
 * Sends one CT-e synchronously: the first document of the component's collection is compressed and
 * encoded into the message. LerResposta reads the answer into RetEnvCTe and copies the shared
 * fields, the protocol, the receipt number, the receipt time and the average time.
 * ResultadoDaConsulta builds the same answer structure from a situation query instead.
 * ProtocoloAutorizacao is cleared at the start of every Processar.
 */
#include "webservices/cte_recepcao.h"

#include "webservices/compactacao_gzip.h"
#include "webservices/cte_consulta.h"
#include "webservices/envelope_soap.h"

namespace zv {

namespace {
constexpr TServicoSoap kRecepcao = {
    .status = TStatusWS::swRecepcao,
    .endereco = scRecepcao,
    .envelope = teSoap12,
    .declaracao = kDeclaracaoUtf8Minusculas,
    .caminhoNamespace = "/cte/wsdl/CTeRecepcaoSincV4",
    .caminhoAcao = "/cte/wsdl/CTeRecepcaoSincV4/cteRecepcao",
    .elementoResultado = "cteRecepcaoResult",
    .resultadoEntreTags = false,
    .prefixoErro =
        "WebService CRetorno de Recepção:\r\n- Inativo ou Inoperante tente "
        "novamente.\r\n- ",
};
}  // namespace

const TServicoSoap* TCTeRecepcao::Servico() const {
  return &kRecepcao;
}

void TCTeRecepcao::MontarMensagem() {
  // One CT-e per call: only the first document of the collection is sent.
  IConhecimentosWS& documentos = FComponente.ConhecimentosWS();
  // With an empty collection the message is the empty string. Documents after the first are never
  // read.
  FDadosMsg = documentos.Count() > 0 ? CompactarECodificar(documentos.Item(0).XML()) : "";
}

std::string TCTeRecepcao::NomeArquivoPedido() {
  return Carimbo() + "-env-lot.xml";
}

std::string TCTeRecepcao::NomeArquivoResposta() {
  // Lote only labels the response file; it is not part of the message.
  return Carimbo() + "-" + std::to_string(Lote) + "-rec.xml";
}

void TCTeRecepcao::LerResposta() {
  RetEnvCTe = std::make_unique<TretEnvCTe>();
  RetEnvCTe->InterpretarXml(FRetWS);
  static_cast<TCamposRetorno&>(*this) = *RetEnvCTe;
  Protocolo = RetEnvCTe->nProt;
  Recibo = RetEnvCTe->infRec.nRec;
  dhRecbto = RetEnvCTe->infRec.dhRecbto;
  TMed = RetEnvCTe->infRec.tMed;
  FMsg = xMotivo;
}

bool TCTeRecepcao::Processar() {
  // Clearing it first keeps a protocol accepted in an earlier call from surviving into this one.
  ProtocoloAutorizacao = {};
  TWebServicesBase::Processar();
  Executar();
  return cStat == 100;
}

void TCTeRecepcao::ResultadoDaConsulta(const TCTeConsulta* consulta) {
  // A fresh answer always replaces the old one, so a null query leaves an empty answer rather than
  // the previous reception's answer.
  RetEnvCTe = std::make_unique<TretEnvCTe>();
  if (!consulta) return;
  static_cast<TCamposRetorno&>(*RetEnvCTe) = *consulta;
  // infProt is copied only when the query parsed an answer; otherwise it stays default.
  if (consulta->RetConsSitCTe) RetEnvCTe->infProt = consulta->RetConsSitCTe->infProt;
  RetEnvCTe->nProt = consulta->Protocolo;
}

}  // namespace zv
