#pragma once
// The simulator's command line:
//   zevuvar-sefaz --porta N --dados DIR --certificado server.pem --chave server.key
//                 --ca-clientes ca.pem [--schemas DIR] [--falha SPEC]... [--prazo-leitura SEG]
//                 [--agora AAAA-MM-DDThh:mm:ss-03:00]
//                 [--fora-do-ar UF[,UF]]... [--svc UF[,UF]]...
//   zevuvar-sefaz --gerar-pki DIR --cnpj CNPJ [--nome NOME]
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace zv::sim {

struct OpcoesSimulador {
  int porta = -1;  // 0: any free port
  std::string dados;
  std::string certificado;
  std::string chave;
  std::string caClientes;
  std::string schemas;  // empty: Schemas beside the executable
  std::vector<std::string> falhas;
  // States whose own authority is down, and states whose SVC is active (lists of abbreviations).
  std::vector<std::string> foraDoAr, svc;
  bool ajuda = false;  // --help: print the usage and stop
  // Seconds a client has for its handshake and headers, and again for its body.
  int prazoLeitura = 10;
  // --agora: the instant the authority's clock starts from (its own clock runs on from there);
  // nothing: the host's clock.
  std::optional<std::time_t> agora;
  // --gerar-pki: write a test PKI into this folder and stop (no server).
  std::string gerarPki;
  std::string cnpj;
  std::string nome;
};

// Raises zv::Erro with the usage text when an option is unknown, repeated, missing its value
// or a required one is absent.
OpcoesSimulador LerOpcoes(const std::vector<std::string>& argumentos);

extern const char* const kUsoSimulador;
// What each option means, printed after the usage line by --help.
extern const char* const kAjudaSimulador;

}  // namespace zv::sim
