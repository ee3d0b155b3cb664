/*
 * Lets TConhecimentos receive the TXT import. It remembers the item added last so that messages,
 * the missing section and the alert land on that item.
 */
#include "txtimport/destino_conhecimentos.h"

#include "component/conhecimentos.h"

namespace zv {

void TDestinoConhecimentos::Limpar() {
  conhecimentos_.Clear();
  // Reset together with the collection, so nothing is written to an item from before the clearing.
  atual_ = nullptr;
}

TCTe& TDestinoConhecimentos::Adicionar() {
  atual_ = &conhecimentos_.Adicionar();
  return atual_->CTe;
}

void TDestinoConhecimentos::DefinirMensagemEmissor(const std::string& mensagem) {
  // The import only asks for this after an "IDE" line has added an item.
  if (atual_) atual_->MensagemEmissor = mensagem;
}

// If called before any Adicionar, `atual_` is null and the message is dropped.
void TDestinoConhecimentos::SecaoExigidaAusente(const std::string& mensagem) {
  if (atual_) atual_->SecaoAusente = mensagem;
}

void TDestinoConhecimentos::DefinirAlerta(const std::string& alerta) {
  if (atual_) atual_->AlertaImportacao = alerta;
}

void ImportarTXT(const std::string& caminho, TConhecimentos& conhecimentos) {
  TDestinoConhecimentos destino(conhecimentos);
  ImportarTXT(caminho, destino);
}

}  // namespace zv
