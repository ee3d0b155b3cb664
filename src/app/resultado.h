#pragma once
// The outcome of a command: the result file (rewritten), then the log (appended).
#include <string>

#include "app/execucao.h"

namespace zv {

void GravarResultadoELog(const TExecucao& execucao, const std::string& operacao,
                         const std::string& chave, const std::string& mensagem,
                         const std::string& coluna5 = "", const std::string& protocolo = "",
                         const std::string& validade = "");

}  // namespace zv
