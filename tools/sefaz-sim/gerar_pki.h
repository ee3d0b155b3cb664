#pragma once
// The test PKI an integrator needs to try the program against the simulator, made by the
// installed simulator itself (no source tree, no openssl command):
//   ca-raiz.pem, ca-bundle.pem       the root CA (the bundle to trust, on both sides)
//   servidor.pem, servidor.key       the simulator's TLS certificate for 127.0.0.1 and localhost
//   <CNPJ>.pfx, <CNPJ>.pem           an A1 certificate "NOME:CNPJ" with the CNPJ also in the
//                                    ICP-Brasil subject alternative name (2.16.76.1.3.3)
// Keys and PKCS#12 files are readable by the owner only.
#include <string>

namespace zv::sim {

struct PedidoPki {
  std::string pasta;
  std::string cnpj;  // 14 characters, letters allowed in the first 12, check digits right
  std::string nome = "EMPRESA TESTE LTDA";
  std::string senha;  // of the PKCS#12 file
};

// Raises zv::Erro naming what failed, with OpenSSL's reason.
void GerarPki(const PedidoPki& pedido);

}  // namespace zv::sim
