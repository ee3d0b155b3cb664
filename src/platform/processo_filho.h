#pragma once
// Starting other programs. A child never inherits the program's secrets: the certificate
// password and any other variable whose name says it holds a password, secret or token are left
// out of its environment.
#include <sys/types.h>

#include <string>
#include <vector>

namespace zv {

// True for the names of environment variables that hold secrets.
bool VariavelSecreta(const std::string& nome);
// The current environment ("NAME=value" entries) without the secret variables.
std::vector<std::string> AmbienteSemSegredos();
// Starts `argumentos[0]` (looked up in PATH when it has no "/") with the other arguments,
// directly (never through a shell), without waiting for it, with the environment above.
// Returns its process id, or 0 when it could not be started.
pid_t IniciarProcesso(const std::vector<std::string>& argumentos);

}  // namespace zv
