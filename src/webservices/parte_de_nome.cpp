/*
 * Returns the text unchanged when it is usable inside a file name, otherwise raises naming it.
 */
#include "webservices/parte_de_nome.h"

#include "platform/arquivos.h"
#include "platform/erro.h"

namespace zv {

const std::string& ParteDeNomeArquivo(const std::string& texto, std::string_view oQue) {
  if (TextoInseguroParaNome(texto))
    throw Erro(std::string(oQue) + " \"" + texto +
               "\" não pode compor um nome de arquivo: contém separador de pasta ou \"..\"");
  return texto;
}

}  // namespace zv
