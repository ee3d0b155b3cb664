#pragma once
// The CT-e component: one per run, owning the settings, the documents being worked on and the
// web-service calls.
#include <functional>
#include <memory>
#include <string>

#include "component/configuracoes.h"
#include "component/configuracoes_ws.h"
#include "component/conhecimentos.h"
#include "webservices/componente_ws.h"
#include "webservices/web_services.h"

namespace zv {

class TZevuCTe : public IComponenteWS {
 public:
  explicit TZevuCTe(const std::string& cnpjEmitente);
  TZevuCTe(const TZevuCTe&) = delete;
  TZevuCTe& operator=(const TZevuCTe&) = delete;

  TConfiguracoes Configuracoes;
  TConhecimentos Conhecimentos{*this};
  std::function<void(TZevuCTe&)> OnStatusChange;
  // Progress texts of the web-service calls; nothing is shown when unset.
  std::function<void(const std::string&)> OnProgresso;
  std::unique_ptr<TWebServices> WebServices;
  // Called with the document about to be sent, signed and validated, before it leaves; an
  // exception stops the send.
  std::function<void(const Conhecimento&)> AntesDeEnviar;

  // Regenerates, signs and validates every document and keeps a signed copy of each
  // (key + "-ass.xml" in the general folder).
  void Preparar();
  // Prepares every document, sends the first one and stores the processed file of every
  // confirmed document.
  bool Enviar(int lote);

  TStatusWS Status() const { return status_; }
  void SetStatus(TStatusWS valor);

  IConfiguracoesWS& ConfiguracoesWS() override { return configuracoesWS_; }
  void SetStatusWS(TStatusWS valor) override { SetStatus(valor); }
  void Progresso(const std::string& texto) override {
    if (OnProgresso) OnProgresso(texto);
  }
  IConhecimentosWS& ConhecimentosWS() override { return Conhecimentos; }

 private:
  TStatusWS status_ = TStatusWS::swOcioso;
  TConfiguracoesWS configuracoesWS_{Configuracoes};
};

}  // namespace zv
