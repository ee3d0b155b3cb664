#pragma once
// The CT-e component: one per run, owning the settings, the documents being worked on and the
// web-service calls.
#include <functional>
#include <string>

#include "component/configuracoes.h"

namespace zv {

enum class TStatusCTe {
  stCTeIdle,
  stCTeStatusServico,
  stCTeRecepcao,
  stCTeConsulta,
  stCTeCadastro,
  stCTeEvento,
  stCTeEmail
};

class TZevuCTe {
 public:
  explicit TZevuCTe(const std::string& cnpjEmitente);
  TZevuCTe(const TZevuCTe&) = delete;
  TZevuCTe& operator=(const TZevuCTe&) = delete;

  TConfiguracoes Configuracoes;
  std::function<void(TZevuCTe&)> OnStatusChange;

  TStatusCTe Status() const { return status_; }
  void SetStatus(TStatusCTe valor);

 private:
  TStatusCTe status_ = TStatusCTe::stCTeIdle;
};

}  // namespace zv
