#pragma once
// The receipt-result service. Receptions are synchronous, so it never posts: it holds the
// protocol of the last authorisation found (by the reception or by a situation query), the
// protocol of a cancellation found by a situation query, and the protocols' answer from which
// the processed CT-e file is built.
#include <memory>
#include <string>

#include "webservices/ret_cons_reci_cte.h"
#include "webservices/web_services_base.h"

namespace zv {

class TCteRetRecepcao : public TWebServicesBase {
 public:
  using TWebServicesBase::TWebServicesBase;

  std::string Protocolo;
  std::string ProtocoloCancelamento;
  int cStat = 0;
  // Null until an answer was read into it (or the caller created one).
  std::unique_ptr<TRetConsReciCTe> RetConsReciCTe;
  // Reads an answer text into RetConsReciCTe, creating it when missing.
  TRetConsReciCTe& LerRetorno(const std::string& texto);
};

}  // namespace zv
