#include "webservices/web_services.h"

#include "platform/erro.h"
#include "platform/texto.h"

namespace zv {

namespace {
constexpr int kAutorizado = 100;
constexpr int kDuplicidade = 204;

// The authority's reason; an answer that could not be read has none, and an error without a
// message would tell the caller nothing.
std::string Motivo(int cStat, const std::string& xMotivo, const char* servico) {
  if (!xMotivo.empty()) return xMotivo;
  return std::string("Resposta sem motivo do WebService de ") + servico + " (cStat " +
         std::to_string(cStat) + ")";
}
}  // namespace

TWebServices::TWebServices(IComponenteWS& componente)
    : TWebServicesBase(componente),
      StatusServico(std::make_unique<TCTeStatusServico>(componente)),
      ConsultaCadastro(std::make_unique<TCTeConsultaCadastro>(componente)),
      Cancelamento(std::make_unique<TCTeCancelamento>(componente)),
      Inutilizacao(std::make_unique<TCTeInutilizacao>(componente)),
      Recepcao(std::make_unique<TCTeRecepcao>(componente)),
      RetRecepcao(std::make_unique<TCteRetRecepcao>(componente)) {
  // The situation query hands its protocols to the receipt-result service.
  Consulta = std::make_unique<TCTeConsulta>(componente, RetRecepcao.get());
}

TWebServices::~TWebServices() {
  // Freed in the order they were created.
  StatusServico.reset();
  ConsultaCadastro.reset();
  Consulta.reset();
  Cancelamento.reset();
  Inutilizacao.reset();
  Recepcao.reset();
  RetRecepcao.reset();
  EnvEvento.reset();
}

bool TWebServices::Enviar(int lote) {
  IConhecimentosWS& documentos = FComponente.ConhecimentosWS();
  // The reception follows the emission form written in the CT-e.
  try {
    if (documentos.Count() > 0) FConfiguracoes.SetFormaEmissao(documentos.Item(0).tpEmis());
  } catch (...) {
  }

  Recepcao->Lote = lote;
  const bool autorizado = Recepcao->Processar();
  if (documentos.Count() > 0) documentos.Item(0).SetMensagem(Recepcao->xMotivo);
  if (autorizado) {
    if (documentos.Count() > 0) documentos.Item(0).SetConfirmada(true);
    return true;
  }
  if (Recepcao->cStat != kDuplicidade || documentos.Count() == 0)
    throw ErroAutoridade(Recepcao->cStat, Motivo(Recepcao->cStat, Recepcao->xMotivo, "recepção"));

  // Already submitted: the situation query tells whether it was authorised.
  IConhecimentoWS& documento = documentos.Item(0);
  Consulta->chCTe = SubstituirPrimeiro(documento.Id(), "CTe", "");
  Consulta->Processar();
  const bool confirmada = Consulta->cStat == kAutorizado;
  documento.SetConfirmada(confirmada);
  documento.SetMensagem(Consulta->xMotivo);
  if (!confirmada)
    throw ErroAutoridade(Consulta->cStat, Motivo(Consulta->cStat, Consulta->xMotivo, "consulta"));

  TRetConsReciCTe& protocolos = RetRecepcao->LerRetorno(Consulta->RetWS());
  if (protocolos.ProtCTe.empty()) protocolos.ProtCTe.emplace_back();
  protocolos.ProtCTe.front().nProt = Consulta->Protocolo;
  RetRecepcao->cStat = Consulta->cStat;
  RetRecepcao->SetMsg(Consulta->xMotivo);
  RetRecepcao->Protocolo = Consulta->Protocolo;
  Recepcao->Protocolo = Consulta->Protocolo;
  Recepcao->cStat = Consulta->cStat;
  Recepcao->xMotivo = Consulta->xMotivo;
  Recepcao->SetMsg(Consulta->xMotivo);
  return true;
}

}  // namespace zv
