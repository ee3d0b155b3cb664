#include "component/zevu_cte.h"

namespace zv {

TZevuCTe::TZevuCTe(const std::string& cnpjEmitente) : Configuracoes(cnpjEmitente) {}

void TZevuCTe::SetStatus(TStatusWS valor) {
  if (valor == status_) return;
  status_ = valor;
  if (OnStatusChange) OnStatusChange(*this);
}

}  // namespace zv
