#pragma once
// The command words, the steps around every command and the dispatch.
#include <optional>
#include <string>

#include "app/execucao.h"

namespace zv {

enum class TComando {
  GerarConfig,
  Versao,
  Status,
  ConsultarCadastro,
  ConsultarCT,
  CancelarCT,
  InutilizarCT,
  EmitirCT,
  GerarDACTE,
  EmitirCC,
  GerarDACCE,
  CIOT,
  Desacordo,
  Entrega,
  Insucesso,
  CancEntrega,
  CancInsucesso,
  CancDesacordo,
};

std::optional<TComando> IdentificarComando(const std::string& palavra);
bool ComandoExigeConfiguracao(std::optional<TComando> comando);
void LerOpcoes(TExecucao& execucao);
void PrepararRelatorio(TExecucao& execucao);
void LiberarObjetos(TExecucao& execucao);
void ExecutarComando(TExecucao& execucao, const std::string& palavra);
// Runs the command of the arguments and turns every error into a result line.
void ProcessarComando(TExecucao& execucao);

}  // namespace zv
