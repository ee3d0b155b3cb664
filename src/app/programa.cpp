#include "app/programa.h"

#include <iostream>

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
  TExecucao execucao;
  execucao.argumentos.assign(argv, argv + argc);
  try {
    ProcessarComando(execucao);
  } catch (...) {
    // Nothing may escape: the caller reads the result line, never the exit code.
  }
  return 0;
}

}  // namespace zv
