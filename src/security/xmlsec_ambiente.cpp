/*
 * Starts xmlsec over OpenSSL a single time per process and sends its error reports into a
 * per-thread string instead of letting the library print them. A caller can clear that string
 * before a library call and read it after the call fails. Base64 output is set to stay on one
 * line.
 */
#include "security/xmlsec_ambiente.h"

#include <libxml/parser.h>
#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmlsec.h>

#include <mutex>

#include "platform/erro.h"

namespace zv {

namespace {

// Per thread, so one thread never reads another's error. It holds only the latest report, because
// each new one replaces it.
thread_local std::string ultimoErro;

void ReceberErro(const char* /*arquivo*/, int /*linha*/, const char* funcao, const char* objeto,
                 const char* assunto, int /*motivo*/, const char* mensagem) {
  // Only the parts that are not null are kept, joined by ": ". A report with just a function and a
  // message gives "function: message".
  std::string m;
  if (funcao) m += funcao;
  if (objeto) m += std::string(m.empty() ? "" : ": ") + objeto;
  if (assunto) m += std::string(m.empty() ? "" : ": ") + assunto;
  if (mensagem) m += std::string(m.empty() ? "" : ": ") + mensagem;
  ultimoErro = m;
}

}  // namespace

void IniciarXmlSec() {
  static std::once_flag uma;
  static std::string falha;
  // Each step runs only if the one before it succeeded. The first failure decides the message.
  std::call_once(uma, [] {
    xmlInitParser();
    if (xmlSecInit() < 0) {
      falha = "xmlsec: falha ao iniciar";
    } else if (xmlSecCheckVersion() != 1) {
      falha = "xmlsec: versão da biblioteca incompatível";
    } else if (xmlSecCryptoAppInit(nullptr) < 0) {
      falha = "xmlsec: falha ao iniciar o OpenSSL";
    } else if (xmlSecCryptoInit() < 0) {
      falha = "xmlsec: falha ao iniciar a criptografia";
    }
    // Set after xmlSecInit, which installs the printing default.
    xmlSecErrorsSetCallback(ReceberErro);
    // xmlsec refuses a line size of 0; one this large keeps any value on one line.
    xmlSecBase64SetDefaultLineSize(1 << 24);
  });
  // `falha` is static and set only once, so a failed start makes every later call throw the same
  // error, not just the first call.
  if (!falha.empty()) throw Erro(falha);
}

std::string UltimoErroXmlSec() {
  return ultimoErro;
}

void LimparErroXmlSec() {
  ultimoErro.clear();
}

}  // namespace zv
