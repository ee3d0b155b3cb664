#pragma once
// The [Contingencia] settings: whether and how the emission turns to the contingency authority
// (SVC) of the state when the state's own authority is down.
#include <string>

namespace zv {

class TArquivoIni;

enum class TModoContingencia {
  mcDesligada,   // always the state's own authority
  mcManual,      // the operator declared contingency: straight to the SVC
  mcAutomatica,  // the state's authority is probed first; the SVC when it is down
};

struct TConfContingencia {
  TModoContingencia Modo = TModoContingencia::mcDesligada;
  // Why the emission left the normal form (15 to 256 characters); needed by every contingency.
  std::string Justificativa;
  bool EPEC = false;
  // "RS" or "SP" overrides the SVC of the state; empty: the state's own.
  std::string SVC;
  // A value of the section the program does not know: told by the emission that would use it,
  // so that the other commands keep working.
  std::string ErroConfiguracao;
};

// Keeps in `Erro` a Portuguese error naming the key of a value it does not know.
void LerConfiguracaoContingencia(const TArquivoIni& ini, TConfContingencia& c);

}  // namespace zv
