#pragma once
// What can go wrong in one HTTPS exchange, each case with its own message to the user (see
// THTTPReqResp), and the TLS library's or the system's reason beside it.
#include <string>

namespace zv {

enum class TFalhaTransporte {
  Endereco,            // not an https:// address
  Resolver,            // host name not found
  Conectar,            // no connection to the host
  ResolverProxy,       // proxy name not found
  ConectarProxy,       // no connection to the proxy
  Tunel,               // the proxy refused or broke the tunnel
  Tempo,               // a time-out
  ServidorRecusado,    // the server's certificate or name did not verify
  ArquivoCA,           // the extra CA bundle could not be read
  CertificadoCliente,  // the client certificate could not be used
  NadaRecebido,        // connection closed before any answer
  Interrompida,        // TLS or connection broken, or an answer that is not HTTP
  Excedeu,             // answer too large
};

struct TErroTransporte {
  TFalhaTransporte falha;
  std::string causa;
};

[[noreturn]] inline void FalharTransporte(TFalhaTransporte falha, std::string causa) {
  throw TErroTransporte{falha, std::move(causa)};
}

}  // namespace zv
