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
  Pendentes,
  VincularPgto,
  CancVinculoPgto,
};

std::optional<TComando> IdentificarComando(const std::string& palavra);
bool ComandoExigeConfiguracao(std::optional<TComando> comando);
// Takes the options out of the arguments (from argument 2 on) into execucao.Opcoes: an argument
// that spells an option is that option, never a positional value, wherever it stands.
void SepararOpcoes(TExecucao& execucao);
// The result file, the recipients and the PDF switch of this run from the options and the
// configuration read.
void LerOpcoes(TExecucao& execucao);
void PrepararRelatorio(TExecucao& execucao);
void LiberarObjetos(TExecucao& execucao);
void ExecutarComando(TExecucao& execucao, const std::string& palavra);
// Runs the command of the arguments and turns every error into a result line.
void ProcessarComando(TExecucao& execucao);

}  // namespace zv
