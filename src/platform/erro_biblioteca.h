#pragma once
// Failures of the C libraries turned into the program's error, with the library's own reason:
// the message says what the program was doing, the reason says why the library gave up.
#include <cerrno>
#include <string>

namespace zv {

// `mensagem` followed by " (motivo)" when there is a reason; the message alone otherwise.
std::string ComMotivo(const std::string& mensagem, const std::string& motivo);

// What OpenSSL left in this thread's error queue, the reasons joined by "; " (the queue is
// emptied); empty when it left nothing.
std::string MotivoOpenSSL();

// Raise zv::Erro with the message and OpenSSL's reason (the queue is emptied).
[[noreturn]] void FalhaOpenSSL(const std::string& mensagem);
// Raise zv::Erro with the message and the system's text for `codigo` (errno by default).
[[noreturn]] void FalhaDoSistema(const std::string& mensagem, int codigo = errno);

}  // namespace zv
