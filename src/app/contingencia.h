#pragma once
// Contingency emission: which SVC stands in for the state's own authority, whether it is to be
// used for this emission, and the document rebuilt for it.
#include <string>

#include "app/execucao.h"

namespace zv {

// teSVC_RS for AP, MS, MT, PE, RR and SP; teSVC_SP for every other state; `escolha` ("RS", "SP")
// overrides.
TpcnTipoEmissao SvcDoEstado(const std::string& uf, const std::string& escolha = "");
// "SVC-RS", "SVC-SP".
std::string NomeDaSvc(TpcnTipoEmissao forma);

// The authority that answers for a CT-e by its key's emission form (position 35): the SVC for 7
// and 8, the state's own authority for every other form (EPEC CT-e are authorised there).
TpcnTipoEmissao FormaDaChave(const std::string& chave);

struct TEscolhaEmissao {
  TpcnTipoEmissao forma = teNormal;
  // Why the state's authority is not used (empty in normal emission).
  std::string motivo;
  // The state's SVC: where the CT-e goes (7/8) or where its EPEC is registered (4).
  TpcnTipoEmissao svc = teNormal;
};

// The emission form for the next CT-e under the run's settings: normal when contingency is off
// or the state's authority answers 107; the state's SVC when the operator set it (manual) or the
// state's authority is down and the SVC says it is active (automatic); EPEC when the settings
// allow it (EPEC=S) and the SVC is not active. Raises a Portuguese error saying what is down and
// what the operator can do when no form can be used.
TEscolhaEmissao EscolherFormaEmissao(TExecucao& ex);

// Rebuilds the document for the form: tpEmis (and so a new key). Neither the SVC nor the EPEC
// take dhCont and xJust (they belong to the paper contingency only). An EPEC CT-e must be a
// normal one (tpCTe 0) and its QR code carries the key signed by the run's certificate.
void PrepararContingencia(TExecucao& ex, TCTe& cte, TpcnTipoEmissao forma);

// The text told after the authorisation of a CT-e in contingency.
std::string AvisoAutorizadoEmContingencia(const TEscolhaEmissao& escolha);
// The text told after the EPEC of a CT-e was registered.
std::string AvisoEPECRegistrado(const TEscolhaEmissao& escolha, const std::string& uf);

}  // namespace zv
