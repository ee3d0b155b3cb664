#pragma once
// The SEFAZ homologation simulator (build/bin/zevuvar-sefaz) run by a test: started on a free
// loopback port with the test PKI (server certificate for 127.0.0.1, clients from the test CA
// bundle), stopped with SIGTERM when the object goes. Header-only so that any suite can use it.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/pki.h"
#include "support/processo_fundo.h"
#include "support/test_support.h"

namespace zvtest {

class SimuladorSefaz {
 public:
  // `dados` is the simulator's data folder (what it authorised survives a restart on it);
  // `falhas` are --falha switch lists; `extras` further options as they are.
  explicit SimuladorSefaz(const std::string& dados, const std::vector<std::string>& falhas = {},
                          const std::vector<std::string>& extras = {}) {
    const PkiTeste& pki = Pki();
    std::vector<std::string> args = {PastaBin() + "/zevuvar-sefaz",
                                     "--porta",
                                     "0",
                                     "--dados",
                                     dados,
                                     "--certificado",
                                     pki.servidorCert,
                                     "--chave",
                                     pki.servidorChave,
                                     "--ca-clientes",
                                     pki.caBundle,
                                     "--schemas",
                                     PastaBin() + "/Schemas"};
    for (const std::string& f : falhas) {
      args.push_back("--falha");
      args.push_back(f);
    }
    args.insert(args.end(), extras.begin(), extras.end());
    processo_ = std::make_unique<ProcessoFundo>(args);
    const std::string prefixo = "escutando em https://127.0.0.1:";
    const std::string& linha = processo_->PrimeiraLinha();
    if (linha.rfind(prefixo, 0) != 0) {
      processo_->Parar();
      throw std::runtime_error("simulator did not start: " + linha);
    }
    porta_ = std::stoi(linha.substr(prefixo.size()));
  }

  int Porta() const { return porta_; }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(porta_); }
  // SIGTERM and wait; the exit status (0 for a clean stop), -1 when already stopped.
  int Parar() { return processo_->Parar(); }

 private:
  std::unique_ptr<ProcessoFundo> processo_;
  int porta_ = 0;
};

}  // namespace zvtest
