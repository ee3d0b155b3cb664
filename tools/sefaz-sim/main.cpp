// zevuvar-sefaz: a SEFAZ homologation authority on loopback, for trying the CT-e services
// offline. Prints "escutando em https://127.0.0.1:PORT" once ready; SIGTERM (or SIGINT) stops it.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "autorizador.h"
#include "base_simulada.h"
#include "contingencia.h"
#include "datas.h"
#include "falhas.h"
#include "gerar_pki.h"
#include "opcoes.h"
#include "platform/arquivos.h"
#include "platform/texto.h"
#include "security/validacao_schema.h"
#include "servidor.h"
#include "validacao_xml.h"

int main(int argc, char** argv) {
  using namespace zv::sim;
  try {
    const OpcoesSimulador opcoes = LerOpcoes(std::vector<std::string>(argv + 1, argv + argc));
    if (opcoes.ajuda) {
      std::printf("%s\n%s", kUsoSimulador, kAjudaSimulador);
      return 0;
    }
    if (opcoes.agora) AcertarRelogio(*opcoes.agora);
    if (!opcoes.gerarPki.empty()) {
      // Lower case reads as upper case, as everywhere in the program.
      PedidoPki pedido;
      pedido.pasta = opcoes.gerarPki;
      pedido.cnpj = zv::Maiusculas(opcoes.cnpj);
      if (!opcoes.nome.empty()) pedido.nome = opcoes.nome;
      const char* senha = std::getenv("ZEVUVAR_CERT_SENHA");
      pedido.senha = senha ? senha : "1234";
      GerarPki(pedido);
      std::printf("PKI de teste gravada em %s: ca-bundle.pem, servidor.pem, servidor.key, %s.pfx\n",
                  opcoes.gerarPki.c_str(), pedido.cnpj.c_str());
      return 0;
    }
    PlanoDeFalhas falhas;
    for (const std::string& f : opcoes.falhas) falhas.Adicionar(f);
    BaseSimulada base(opcoes.dados);
    const ValidacaoXml validacao(opcoes.schemas.empty() ? zv::PastaSchemasPadrao() : opcoes.schemas,
                                 zv::LerArquivo(opcoes.caClientes));
    Contingencia contingencia(opcoes.dados, opcoes.foraDoAr, opcoes.svc);
    Autorizador autorizador(base, validacao);
    autorizador.DefinirContingencia(&contingencia);
    ServidorSimulado servidor(opcoes, autorizador, falhas);

    // The stop signals are taken by one thread of their own; they are blocked before any other
    // thread exists so that every thread inherits the mask.
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGTERM);
    sigaddset(&sinais, SIGINT);
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
    // A client that goes away mid-answer must not take the server with it.
    signal(SIGPIPE, SIG_IGN);
    const int porta = servidor.Abrir();
    std::thread vigia([&] {
      int sinal = 0;
      sigwait(&sinais, &sinal);
      servidor.Parar();
    });
    std::printf("escutando em https://127.0.0.1:%d\n", porta);
    std::fflush(stdout);
    servidor.Servir();
    // Stopped by other means than a signal: release the watcher.
    kill(getpid(), SIGTERM);
    vigia.join();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zevuvar-sefaz: %s\n", e.what());
    return 1;
  }
}
