#include "app/fluxos.h"
#include "app/resultado.h"
#include "platform/versao.h"

namespace zv {

void ExecutarVersao(TExecucao& ex) {
  // On the console, whatever the options say.
  TResultado linha = TResultado::SomenteArquivo(ex, "VERSAO", "");
  linha.mensagem = kVersaoPrograma;
  linha.Gravar();
}

}  // namespace zv
