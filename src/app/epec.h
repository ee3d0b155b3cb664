#pragma once
// The prior event of a CT-e issued in contingency (EPEC, tpEmis 4, model 57): its detail taken
// from the signed CT-e, so that the state's authority finds the same values, taker, modal and
// states when the CT-e arrives, and its registration at the state's SVC through the event flow.
#include <memory>
#include <string>

#include "app/execucao.h"
#include "app/fluxo_evento.h"

namespace zv {

// The EPEC detail of a signed CT-e: vICMS (vICMS, or vICMSOutraUF), vICMSST (the retained ICMS
// of the tax substitution, when there is one), vTPrest, vCarga (0.00 when the CT-e has none),
// the taker (its role, state, document and IE), modal, UFIni, UFFim, tpCTe and dhEmi. Raises
// zv::Erro when the text is no CT-e.
std::unique_ptr<TDetEventoEPEC> DetalheEPEC(const std::string& cteAssinado,
                                            const std::string& justificativa);

// Signs and sends the EPEC of the CT-e `chave` to the SVC of its state (`svc`: teSVC_RS or
// teSVC_SP), authored by the key's issuer. Null when it was not registered (`mensagem` says why:
// the SVC's status and reason, or "ERR-" and the failure of the exchange).
std::unique_ptr<TEventoRegistrado> RegistrarEPEC(TExecucao& ex, const std::string& chave,
                                                 const std::string& cteAssinado,
                                                 TpcnTipoEmissao svc, std::string& mensagem,
                                                 TResultado& linha);

// True when the SVC answered the EPEC (a refusal is final); false when no answer came.
bool EPECRespondido(const TExecucao& ex);

}  // namespace zv
