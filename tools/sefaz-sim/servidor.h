#pragma once
// The HTTPS side of the simulator: TLS with a required client certificate issued by the given
// CA, loopback only, every request handed to the authority after the failure switches had
// their say.
#include <memory>

#include "autorizador.h"
#include "falhas.h"
#include "opcoes.h"

namespace zv::sim {

class ServidorSimulado {
 public:
  ServidorSimulado(const OpcoesSimulador& opcoes, Autorizador& autorizador, PlanoDeFalhas& falhas);
  ~ServidorSimulado();
  ServidorSimulado(const ServidorSimulado&) = delete;
  ServidorSimulado& operator=(const ServidorSimulado&) = delete;

  // Binds 127.0.0.1 on the port of the options (0: a free one) and returns the port. Raises
  // zv::Erro when the certificate, key or CA cannot be loaded or the port cannot be bound.
  int Abrir();
  // Serves until Parar is called (from another thread).
  void Servir();
  void Parar();

 private:
  struct Implementacao;
  std::unique_ptr<Implementacao> impl_;
};

}  // namespace zv::sim
