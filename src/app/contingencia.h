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

struct TEscolhaEmissao {
  TpcnTipoEmissao forma = teNormal;
  // Why the state's authority is not used (empty in normal emission).
  std::string motivo;
};

// The emission form for the next CT-e under the run's settings: normal when contingency is off
// or the state's authority answers 107; the state's SVC when the operator set it (manual) or the
// state's authority is down and the SVC says it is active (automatic). Raises a Portuguese error
// saying what is down and what the operator can do when no form can be used.
TEscolhaEmissao EscolherFormaEmissao(TExecucao& ex);

// Rebuilds the document for the form: tpEmis (and so a new key). The SVC takes no dhCont nor
// xJust (they belong to the paper contingency only).
void PrepararContingencia(TCTe& cte, TpcnTipoEmissao forma);

// The text told after the authorisation of a CT-e in contingency.
std::string AvisoAutorizadoEmContingencia(const TEscolhaEmissao& escolha);

}  // namespace zv
