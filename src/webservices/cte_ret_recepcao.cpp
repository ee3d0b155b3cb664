/*
 * Parses answer texts into RetConsReciCTe, which is created on first use and reused afterwards.
 */
#include "webservices/cte_ret_recepcao.h"

namespace zv {

TRetConsReciCTe& TCteRetRecepcao::LerRetorno(const std::string& texto) {
  if (!RetConsReciCTe) RetConsReciCTe = std::make_unique<TRetConsReciCTe>();
  RetConsReciCTe->InterpretarXml(texto);
  return *RetConsReciCTe;
}

}  // namespace zv
