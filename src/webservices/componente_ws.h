#pragma once
// What the web-service calls need from the component that owns them: its settings, its status
// indicator and its document collection.
#include <string>

#include "document/conversao.h"
#include "webservices/iconfiguracoes_ws.h"

namespace zv {

// The component's status while a call runs (idle otherwise).
enum class TStatusWS : int {
  swOcioso = 0,
  swStatusServico = 1,
  swRecepcao = 2,
  swConsulta = 4,
  swCancelamento = 5,
  swInutilizacao = 6,
  swCadastro = 8,
  swEvento = 10,
};

// One CT-e of the collection, as the reception sees it.
class IConhecimentoWS {
 public:
  virtual ~IConhecimentoWS() = default;
  virtual std::string XML() const = 0;          // the signed CT-e XML that is sent
  virtual std::string XMLAssinado() const = 0;  // the signed XML the model holds (cteProc)
  virtual std::string Id() const = 0;           // the infCte Id, "CTe" + 44 digits
  virtual TpcnTipoEmissao tpEmis() const = 0;
  virtual bool Confirmada() const = 0;
  virtual void SetConfirmada(bool valor) = 0;
  virtual void SetMensagem(const std::string& valor) = 0;
};

class IConhecimentosWS {
 public:
  virtual ~IConhecimentosWS() = default;
  virtual int Count() const = 0;
  virtual IConhecimentoWS& Item(int indice) = 0;
};

class IComponenteWS {
 public:
  virtual ~IComponenteWS() = default;
  virtual IConfiguracoesWS& ConfiguracoesWS() = 0;
  virtual void SetStatusWS(TStatusWS valor) = 0;
  // A short progress text of the call under way (for a person waiting); ignored by default.
  virtual void Progresso(const std::string& /*texto*/) {}
  virtual IConhecimentosWS& ConhecimentosWS() = 0;
};

}  // namespace zv
