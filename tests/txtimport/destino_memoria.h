#pragma once
// A destination of the TXT import that keeps the documents in memory, with the presets a new
// document of the component gets.
#include <memory>
#include <string>
#include <vector>

#include "document/cte.h"
#include "txtimport/importar_txt.h"

namespace zvtest {

class DestinoMemoria : public zv::TDestinoImportacao {
 public:
  std::vector<std::unique_ptr<zv::TCTe>> documentos;
  std::vector<std::string> mensagensEmissor;
  std::vector<std::string> alertas;

  void Limpar() override {
    documentos.clear();
    mensagensEmissor.clear();
    alertas.clear();
  }
  zv::TCTe& Adicionar() override {
    auto cte = std::make_unique<zv::TCTe>("-03:00");
    cte->Ide.tpCTe = zv::tcNormal;
    cte->Ide.modelo = "57";
    cte->Ide.verProc = "1.0.0.0";
    cte->Ide.tpAmb = zv::taHomologacao;
    cte->Ide.tpEmis = zv::teNormal;
    documentos.push_back(std::move(cte));
    mensagensEmissor.emplace_back();
    alertas.emplace_back();
    return *documentos.back();
  }
  void DefinirMensagemEmissor(const std::string& mensagem) override {
    mensagensEmissor.back() = mensagem;
  }
  void DefinirAlerta(const std::string& alerta) override { alertas.back() = alerta; }

  zv::TCTe& Documento(std::size_t i = 0) { return *documentos.at(i); }
};

}  // namespace zvtest
