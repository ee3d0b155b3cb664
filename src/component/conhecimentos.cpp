#include "component/conhecimentos.h"

#include "component/zevu_cte.h"
#include "platform/erro.h"
#include "platform/texto.h"

namespace zv {

std::string Conhecimento::Id() const {
  return CTe.infCTe.ID;
}

std::string Conhecimento::Chave() const {
  const std::string id = CTe.infCTe.ID;
  const std::size_t pos = Maiusculas(id).find("CTE");
  return pos == std::string::npos ? id : id.substr(0, pos) + id.substr(pos + 3);
}

TpcnTipoEmissao Conhecimento::tpEmis() const {
  return CTe.Ide.tpEmis;
}

Conhecimento& TConhecimentos::Adicionar() {
  const TConfiguracoes& conf = dono_.Configuracoes;
  auto item = std::make_unique<Conhecimento>(conf.Geral.TZD);
  TIde& ide = item->CTe.Ide;
  ide.tpCTe = tcNormal;
  ide.modelo = "57";
  ide.verProc = "1.0.0.0";
  ide.tpAmb = conf.WebServices.Ambiente();
  ide.tpEmis = conf.Geral.FormaEmissao();
  itens_.push_back(std::move(item));
  return *itens_.back();
}

Conhecimento& TConhecimentos::Items(int indice) {
  if (indice < 0 || indice >= Count())
    throw Erro("Índice de lista fora dos limites (" + std::to_string(indice) + ")");
  return *itens_[static_cast<std::size_t>(indice)];
}

const Conhecimento& TConhecimentos::Items(int indice) const {
  return const_cast<TConhecimentos*>(this)->Items(indice);
}

}  // namespace zv
