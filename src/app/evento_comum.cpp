/*
 * Helpers shared by the event flows. NovoEvento creates an event with the certificate, the output
 * folders and the current instant in the configured time zone. PrepararChamadaEvento signs the
 * event and stores the call as the component's current EnvEvento. EnviarEvento does that, runs the
 * call and turns the outcome into a result text, with "ERR-" for failures. The rest read a state,
 * a number or an int from text.
 */
#include "app/evento_comum.h"

#include <climits>

#include "app/linha_log.h"
#include "document/auxiliar.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"

namespace zv {

std::unique_ptr<TEvento> NovoEvento(TExecucao& ex) {
  TConfiguracoes& conf = ex.componente->Configuracoes;
  auto evento = std::make_unique<TEvento>(conf.Certificados.Certificado());
  evento->DefinirPastaEvento(conf.Geral.PathSalvar());
  evento->DefinirPastaXML(conf.Geral.PathSalvarXML);
  // The instant the event happens, as the authority's clock will see it.
  const TDataHoraComFuso agora = conf.Geral.AgoraNoFuso();
  evento->InfEvento.dhEvento = agora.dataHora;
  evento->InfEvento.TZD = agora.TZD;
  return evento;
}

// The new call replaces any earlier EnvEvento on the component, which owns it. The returned
// reference is only valid until the next call replaces it.
TEventoWS& PrepararChamadaEvento(TExecucao& ex, std::unique_ptr<TEventoWS> chamada) {
  std::string assinado;
  chamada->Evento->GerarAssinarSalvar(assinado);
  chamada->XmlEvento = assinado;
  std::unique_ptr<TEventoWS>& atual = ex.componente->WebServices->EnvEvento;
  atual = std::move(chamada);
  return *atual;
}

std::string ResultadoDoEvento(const TEventoWS& chamada) {
  // Expects EventoRetorno to be set on the call.
  const TEventoRetorno& r = *chamada.EventoRetorno;
  // An exchange that failed has no answer to show: its reason, never a bare "0-".
  if (r.cStat == 0 && !chamada.Falha.empty()) return "ERR-" + chamada.Falha;
  const std::string retorno = MontarRetorno(std::to_string(r.cStat), r.xMotivo);
  if (chamada.Divergencia.empty()) return retorno;
  return "ERR-Retorno do evento nao confere com o pedido: " + chamada.Divergencia + " (" + retorno +
         ")";
}

void DirecionarAoAutorizadorDaChave(TExecucao& ex, const std::string& chave) {
  // The first two digits of the key give the state code. When SiglaDaUF yields no acronym, the
  // configured UF stays as it was.
  const std::string uf = SiglaDaUF(TextoParaInteiroDef(Utf8Esquerda(chave, 2), 0));
  if (!uf.empty()) ex.componente->Configuracoes.WebServices.SetUF(uf);
}

TEventoWS& EnviarEvento(TExecucao& ex, std::unique_ptr<TEvento> evento, std::string& resultado,
                        bool& registrado) {
  registrado = false;
  const std::string chave = evento->InfEvento.chCTe;
  const int sequencia = evento->InfEvento.nSeqEvento;
  TEventoWS& chamada = PrepararChamadaEvento(
      ex, std::make_unique<TEventoWS>(*ex.componente, chave, sequencia, std::move(evento)));
  // An exception from Processar becomes an "ERR-" result instead of escaping. In that case
  // `registrado` stays false.
  try {
    registrado = chamada.Processar();
    resultado = ResultadoDoEvento(chamada);
  } catch (const std::exception& e) {
    resultado = std::string("ERR-") + e.what();
  }
  return chamada;
}

std::optional<std::string> NumeroDoCTe(const std::string& chave) {
  long long numero = 0;
  // The nine characters Utf8Meio takes at position 25 are parsed as an integer, so leading zeros
  // drop. For example, "000000123" becomes "123".
  if (!TentarTextoParaInteiro(Utf8Meio(chave, 25, 9), numero)) return std::nullopt;
  return std::to_string(numero);
}

std::optional<int> InteiroDoTexto(const std::string& texto) {
  long long valor = 0;
  // Values outside the range of int give nullopt rather than being truncated.
  if (!TentarTextoParaInteiro(texto, valor) || valor < INT_MIN || valor > INT_MAX)
    return std::nullopt;
  return static_cast<int>(valor);
}

}  // namespace zv
