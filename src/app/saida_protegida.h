#pragma once
// The result file rewrites whatever it names. It must never name a file the program itself
// runs from: its configuration, the program, its schemas, report projects, certificates, host
// table, password and CA files, or the log that keeps every run.
#include <optional>
#include <string>

#include "app/execucao.h"

namespace zv {

// The refusal message when `caminho` names (through any link) one of those files or a file
// inside one of those folders; none when it may be written. An empty path (the console) is
// always allowed.
std::optional<std::string> RecusaDoArquivoSaida(const TExecucao& execucao,
                                                const std::string& caminho);

}  // namespace zv
