#pragma once
// The one flow of the commands that register an event about an authorised CT-e (correction
// letter, disagreement, delivery events, payment links and their withdrawals). Each command
// gives a row of the table: its arguments, how its detail is read from them and what follows a
// registration; the rest is shared: the checks before anything is signed, the authority of the
// CT-e's state, the CT-e's protocol asked of it when the detail carries it, the event signed and
// sent, a duplicate settled by the situation of the CT-e, the processed event kept, one result
// line with the event's protocol, and the failures that follow a registration on the line after
// the result.
#include <functional>
#include <memory>
#include <string>

#include "app/execucao.h"
#include "app/resultado.h"
#include "webservices/evento.h"

namespace zv {

// A registered event, as the command's follow-up sees it.
struct TEventoRegistrado {
  const TEvento& evento;      // the event this run signed
  std::string protocolo;      // the registration protocol (the standing event's after a duplicate)
  std::string procEventoCTe;  // path of the kept processed event
  bool jaRegistrado = false;  // the authority had it already (settled by the situation query)
};

using TMontarDetalhe =
    std::function<std::unique_ptr<TDetEvento>(TExecucao&, const std::string& chave)>;
// What follows the line of a registered event (prints, notices); their failures are noted on
// `linha` (TResultado::Anotar) and written after the outcome, never in its place.
using TConcluirEvento =
    std::function<void(TExecucao&, const TEventoRegistrado&, TResultado& linha)>;

struct TComandoEvento {
  const char* operacao;    // the result line's operation name
  std::size_t argumentos;  // command line size with every required argument
  const char* uso;         // the arguments, named in the message when some are missing
  TMontarDetalhe montar;   // raises with a message naming the argument it cannot take
  TConcluirEvento concluir = nullptr;
  std::size_t argumentoSequencia = 3;
  // A sequence that is not a number is taken as 1 instead of refused.
  bool sequenciaPadraoUm = false;
  // The author is the issuer in the key instead of the configured CNPJ.
  bool autorDaChave = false;
};

void ExecutarEventoDoCTe(TExecucao& ex, const TComandoEvento& comando);

// The detail of the withdrawal (event type `tipo`) of the event whose protocol is the command's
// fourth argument; a protocol not of the layout's form is refused by name.
TMontarDetalhe MontarCancelamentoDeEvento(int tipo);
// The part every event shares once its detail is built and the web services point at the
// authority that takes it: the event about `chave` (authored by `autor`, the key's issuer when
// empty) signed and sent, a duplicate settled by the CT-e's situation, the processed event kept.
// Null when nothing was registered, with the answer's status and reason (or "ERR-" and the
// failure of the exchange) in `mensagem`; failures after a registration are noted on `linha`.
// Signing and saving errors raise.
std::unique_ptr<TEventoRegistrado> RegistrarEvento(TExecucao& ex, const std::string& chave,
                                                   int sequencia,
                                                   std::unique_ptr<TDetEvento> detalhe,
                                                   const std::string& autor, std::string& mensagem,
                                                   TResultado& linha);

// The notice mailed after a registered event: its description, the issuer, the key, the
// sequence and the protocol; the processed event (and `anexos`) attached.
std::string AvisarEventoPorEmail(TExecucao& ex, const TEventoRegistrado& registrado,
                                 const std::string& anexos = "");

}  // namespace zv
