#pragma once
// Switches that make the simulated authority misbehave on purpose, for failure tests.
//
// A switch list is one or more items separated by commas (the option may also be repeated):
//   [servico:]tipo[=valor][*vezes]
// servico: status, recepcao, consulta, evento or cadastro (every service when left out);
// tipo:    rejeitar=CSTAT  answer with that status code (3 or 4 digits) and its reason, without
//                          processing;
//          atrasar=MS      wait MS milliseconds before answering;
//          http500         answer HTTP 500 with a SOAP fault;
//          desconectar     close the connection without answering;
//          latin1          send the answer in ISO-8859-1 bytes (not UTF-8) while declaring UTF-8;
// vezes:   only the first N matching requests are affected (every request when left out).
#include <mutex>
#include <string>
#include <vector>

#include "servicos.h"

namespace zv::sim {

// What the switches ask of one request, all matching switches merged.
struct AcaoFalha {
  int atrasoMs = 0;
  int rejeitar = 0;  // 0: no forced rejection
  bool http500 = false;
  bool desconectar = false;
  bool latin1 = false;
  bool Nenhuma() const {
    return atrasoMs == 0 && rejeitar == 0 && !http500 && !desconectar && !latin1;
  }
};

class PlanoDeFalhas {
 public:
  // Raises zv::Erro naming the item that does not follow the syntax above.
  void Adicionar(const std::string& lista);
  // The action for one request to the service; spends one use of each limited switch that
  // matches. Safe to call from several threads.
  AcaoFalha ParaRequisicao(Servico servico);

 private:
  enum class Tipo { Rejeitar, Atrasar, Http500, Desconectar, Latin1 };
  struct Falha {
    Servico servico = Servico::Nenhum;  // Nenhum: every service
    Tipo tipo = Tipo::Rejeitar;
    int valor = 0;
    int restantes = -1;  // -1: unlimited
  };
  static Falha LerItem(const std::string& item);

  std::mutex mutex_;
  std::vector<Falha> falhas_;
};

}  // namespace zv::sim
