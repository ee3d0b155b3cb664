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

void TZevuCTe::Preparar() {
  Conhecimentos.GerarCTe();
  Conhecimentos.Validar();
  for (int i = 0; i < Conhecimentos.Count(); ++i) {
    const Conhecimento& item = Conhecimentos.Items(i);
    // The signed CT-e is what an authorisation is joined to: were it lost while the answer is
    // awaited, an authorised document could not be rebuilt.
    Configuracoes.Geral.SalvarArquivo(item.Chave() + "-ass.xml", item.CTe.XMLAssinado,
                                      TDurabilidade::Documento);
  }
}

bool TZevuCTe::Enviar(int lote) {
  Preparar();
  if (AntesDeEnviar && Conhecimentos.Count() > 0) AntesDeEnviar(Conhecimentos.Items(0));
  const bool enviado = WebServices->Enviar(lote);
  const TCTeRecepcao& recepcao = *WebServices->Recepcao;
  for (int i = 0; i < Conhecimentos.Count(); ++i) {
    Conhecimento& item = Conhecimentos.Items(i);
    if (!item.Confirmada()) continue;
    // The protocol the send accepted for this document (the reception's or, for a duplicate,
    // the situation query's); an authorised CT-e whose processed file is not on disk would be
    // lost to the carrier.
    if (!GravarProcessado(item.Id(), item.CTe.XMLAssinado, recepcao.ProtocoloAutorizacao,
                          configuracoesWS_.AmbienteCodigo(), Configuracoes.Geral.PathSalvarXML))
      throw Erro("Erro ao salvar o CT-e autorizado " + item.Chave() + " em " +
                 Configuracoes.Geral.PathSalvarXML);
  }
  return enviado;
}

}  // namespace zv
