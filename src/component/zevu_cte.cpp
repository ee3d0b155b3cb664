#include "component/zevu_cte.h"

#include "platform/erro.h"
#include "webservices/proc_cte.h"

namespace zv {

TZevuCTe::TZevuCTe(const std::string& cnpjEmitente)
    : Configuracoes(cnpjEmitente), WebServices(std::make_unique<TWebServices>(*this)) {}

void TZevuCTe::SetStatus(TStatusWS valor) {
  if (valor == status_) return;
  status_ = valor;
  if (OnStatusChange) OnStatusChange(*this);
}

bool TZevuCTe::Enviar(int lote) {
  Conhecimentos.GerarCTe();
  Conhecimentos.Validar();
  for (int i = 0; i < Conhecimentos.Count(); ++i) {
    const Conhecimento& item = Conhecimentos.Items(i);
    Configuracoes.Geral.SalvarArquivo(item.Chave() + "-ass.xml", item.CTe.XMLAssinado);
  }
  const bool enviado = WebServices->Enviar(lote);
  TCTeRecepcao& recepcao = *WebServices->Recepcao;
  TCteRetRecepcao& retorno = *WebServices->RetRecepcao;
  for (int i = 0; i < Conhecimentos.Count(); ++i) {
    Conhecimento& item = Conhecimentos.Items(i);
    if (!item.Confirmada()) continue;
    if (!recepcao.RetEnvCTe) recepcao.ResultadoDaConsulta(nullptr);
    // A duplicate's protocol comes from the situation answer, not from the reception's.
    if (recepcao.RetEnvCTe->cStat == 204 && retorno.RetConsReciCTe)
      recepcao.RetEnvCTe->Leitor.Arquivo = retorno.RetConsReciCTe->Leitor.Arquivo;
    // An authorised CT-e whose processed file is not on disk would be lost to the carrier.
    if (!GravarProcessado(item.Id(), item.CTe.XMLAssinado, *recepcao.RetEnvCTe,
                          Configuracoes.Geral.PathSalvarXML))
      throw Erro("Erro ao salvar o CT-e autorizado " + item.Chave() + " em " +
                 Configuracoes.Geral.PathSalvarXML);
  }
  return enviado;
}

}  // namespace zv
