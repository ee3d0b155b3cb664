#include "app/programa.h"

#include <iostream>
#include <memory>
#include <vector>

#include "app/comandos.h"
#include "platform/versao.h"

namespace zv {

namespace {

void ExibirBanner(const std::string& codigo) {
  if (codigo != "ZEVUVAR") return;
  std::cout << "ZevuVAr - CT-e 4.00 pela linha de comando\n"
            << "Versao " << kVersaoPrograma << "\n"
            << "Ajuda: README.md junto ao programa\n"
            << std::flush;
}

}  // namespace

int ProgramaPrincipal(int argc, char** argv) {
  ExibirBanner("ZEVUVAR");
  if (argc < 2) {
    std::cout << "Nenhum parametro foi informado!" << std::endl;
    return 0;
  }
  // What a command builds (the component with its documents, the DACTE data module) goes with
  // the process: its files are written and closed by the time the command returns, so it is
  // kept, reachable from here, instead of being torn down piece by piece at exit.
  static auto* execucoes = new std::vector<std::unique_ptr<TExecucao>>;
  TExecucao& execucao = *execucoes->emplace_back(std::make_unique<TExecucao>());
  execucao.argumentos.assign(argv, argv + argc);
  try {
    ProcessarComando(execucao);
  } catch (...) {
    // Nothing may escape: the caller reads the result line, never the exit code.
  }
  std::cout.flush();
  return 0;
}

}  // namespace zv
