/*
 * Starts child programs with posix_spawnp. The child's environment is copied from environ, minus
 * any entry whose name contains a secret word. The argument and environment strings are turned
 * into the null-terminated char* arrays posix_spawn expects.
 */
#include "platform/processo_filho.h"

#include <spawn.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

extern char** environ;

namespace zv {

namespace {
// Words that mark a variable as a secret, in any letter case: ZEVUVAR_CERT_SENHA, a proxy or
// mail password someone exported, an access token.
constexpr std::array<std::string_view, 5> kPalavrasSecretas = {"SENHA", "PASSWORD", "PASSWD",
                                                               "SECRET", "TOKEN"};
}  // namespace

// Matches by substring after upper-casing, so "http_proxy_password" and "MY_TOKEN_FILE" both
// count.
bool VariavelSecreta(const std::string& nome) {
  std::string maiusculo = nome;
  std::transform(maiusculo.begin(), maiusculo.end(), maiusculo.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return std::any_of(kPalavrasSecretas.begin(), kPalavrasSecretas.end(),
                     [&](std::string_view p) { return maiusculo.find(p) != std::string::npos; });
}

std::vector<std::string> AmbienteSemSegredos() {
  std::vector<std::string> ambiente;
  for (char** e = environ; e && *e; ++e) {
    const std::string entrada(*e);
    // The name is the text before the first '='; an entry without '=' is tested whole.
    if (!VariavelSecreta(entrada.substr(0, entrada.find('=')))) ambiente.push_back(entrada);
  }
  return ambiente;
}

pid_t IniciarProcesso(const std::vector<std::string>& argumentos) {
  // No program name, no process.
  if (argumentos.empty()) return 0;
  std::vector<char*> argv;
  // These pointers point into argumentos and, below, into ambiente, which stay alive until
  // posix_spawnp returns.
  for (const std::string& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> ambiente = AmbienteSemSegredos();
  std::vector<char*> envp;
  for (std::string& v : ambiente) envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  // Any nonzero result of posix_spawnp is reported as 0; the child is never waited for.
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return 0;
  return pid;
}

}  // namespace zv
