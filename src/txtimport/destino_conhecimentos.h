#pragma once
// The component's document collection as the destination of the TXT import.
#include <string>

#include "txtimport/importar_txt.h"

namespace zv {

class Conhecimento;
class TConhecimentos;

class TDestinoConhecimentos : public TDestinoImportacao {
 public:
  explicit TDestinoConhecimentos(TConhecimentos& conhecimentos) : conhecimentos_(conhecimentos) {}

  void Limpar() override;
  TCTe& Adicionar() override;
  void DefinirMensagemEmissor(const std::string& mensagem) override;
  // Kept with the item: the component refuses to sign it.
  void SecaoExigidaAusente(const std::string& mensagem) override;
  void DefinirAlerta(const std::string& alerta) override;

 private:
  TConhecimentos& conhecimentos_;
  Conhecimento* atual_ = nullptr;
};

// Empties the collection and fills it with one item per "IDE" line of the file.
void ImportarTXT(const std::string& caminho, TConhecimentos& conhecimentos);

}  // namespace zv
