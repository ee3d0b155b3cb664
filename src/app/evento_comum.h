#pragma once
// What the event commands (cancellation, correction letter, disagreement, delivery) share: a new
// event signed by the run's certificate with the configured folders and time-zone suffix, its
// signing and saving as the web services' current event call, and the CT-e number in a key.
#include <memory>
#include <optional>
#include <string>

#include "app/execucao.h"
#include "webservices/evento_ws.h"

namespace zv {

// A new event with the signing certificate, the event folder (general folder), the XML folder
// and the time-zone suffix of the settings.
std::unique_ptr<TEvento> NovoEvento(TExecucao& ex);

// Signs and saves the call's event, gives the call the signed text and makes it the web
// services' current event call. Raises when signing or saving fails.
TEventoWS& PrepararChamadaEvento(TExecucao& ex, std::unique_ptr<TEventoWS> chamada);

// The outcome of an event call for the result line: the answer's status and reason, or, when
// the answer is about another key, event type or sequence than the one sent, "ERR-" with the
// mismatch followed by the answer's status and reason in brackets.
std::string ResultadoDoEvento(const TEventoWS& chamada);

// Points the web services at the authority of the CT-e's state (the key's first two digits),
// where every event about it goes; a key of no known state leaves the configured one.
void DirecionarAoAutorizadorDaChave(TExecucao& ex, const std::string& chave);

// Signs, saves and sends the event as the current event call; `resultado` is
// ResultadoDoEvento, or "ERR-" and the failure of the exchange; `registrado` is the call's
// verdict that the authority registered this event (this key, type and sequence). Signing and
// saving errors raise.
TEventoWS& EnviarEvento(TExecucao& ex, std::unique_ptr<TEvento> evento, std::string& resultado,
                        bool& registrado);

// The CT-e number in the key (characters 26-34) as a plain number; none when it is not one.
std::optional<std::string> NumeroDoCTe(const std::string& chave);

// The text as a 32-bit integer; none when it is not one.
std::optional<int> InteiroDoTexto(const std::string& texto);

}  // namespace zv
