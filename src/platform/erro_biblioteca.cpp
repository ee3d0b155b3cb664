/*
 * Builds the program's error messages from C library failures. MotivoOpenSSL drains OpenSSL's
 * error queue into one reason text, and ComMotivo appends a reason in parentheses. The two Falha
 * functions throw zv::Erro with the combined text.
 */
#include "platform/erro_biblioteca.h"

#include <openssl/err.h>

#include <cstring>

#include "platform/erro.h"

namespace zv {

std::string ComMotivo(const std::string& mensagem, const std::string& motivo) {
  return motivo.empty() ? mensagem : mensagem + " (" + motivo + ")";
}

std::string MotivoOpenSSL() {
  std::string motivo;
  // Each ERR_get_error call removes the oldest entry, so the loop ends with the queue empty.
  for (unsigned long e = ERR_get_error(); e != 0; e = ERR_get_error()) {
    const char* razao = ERR_reason_error_string(e);
    // When no reason string is registered, the numeric reason code is shown instead.
    const std::string texto = razao ? razao : "erro " + std::to_string(ERR_GET_REASON(e));
    // The same reason repeated down a call chain is said once.
    if (motivo.find(texto) == std::string::npos) motivo += (motivo.empty() ? "" : "; ") + texto;
  }
  return motivo;
}

void FalhaOpenSSL(const std::string& mensagem) {
  throw Erro(ComMotivo(mensagem, MotivoOpenSSL()));
}

void FalhaDoSistema(const std::string& mensagem, int codigo) {
  // Code 0 gives no reason, so the message is thrown alone.
  throw Erro(ComMotivo(mensagem, codigo != 0 ? std::strerror(codigo) : ""));
}

}  // namespace zv
