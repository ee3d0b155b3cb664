// "/EMITIRCC" and "/DESACORDO": a correction letter about a CT-e of the carrier, followed by the
// DACCe, and the taker's statement that it disagrees with a transport service, followed by a
// notice.
#include "app/chave_comando.h"
#include "app/email.h"
#include "app/evento_comum.h"
#include "app/fluxos.h"
#include "app/impressao_eventos.h"
#include "app/linha_log.h"
#include "app/resultado.h"
#include "document/auxiliar.h"
#include "document/chave_acesso.h"
#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"
#include "webservices/status_evento.h"

namespace zv {

namespace {

void EnviarCartaCorrecao(TExecucao& ex, const std::string& chave, const std::string& arquivo,
                         std::string& resultado, int sequencia) {
  resultado.clear();
  std::unique_ptr<TEvento> evento = NovoEvento(ex);
  TInfEvento& inf = evento->InfEvento;
  inf.DefinirChave(chave);
  inf.DefinirAmbiente(ex.componente->Configuracoes.WebServices.Ambiente() == taHomologacao);
  inf.nSeqEvento = sequencia;
  inf.DefinirDetalhe(std::make_unique<TDetEventoCartaCorrecao>(arquivo));
  bool registrado = false;
  EnviarEvento(ex, std::move(evento), resultado, registrado);
}

void EnviarDesacordo(TExecucao& ex, const std::string& chave, int sequencia,
                     const std::string& observacao, std::string& resultado) {
  resultado.clear();
  std::unique_ptr<TEvento> evento = NovoEvento(ex);
  TInfEvento& inf = evento->InfEvento;
  inf.DefinirChave(chave);
  inf.DefinirDocumento(ex.Emitente.CNPJ);
  DirecionarAoAutorizadorDaChave(ex, chave);
  inf.DefinirAmbiente(ex.componente->Configuracoes.WebServices.Ambiente() == taHomologacao);
  inf.nSeqEvento = sequencia;
  inf.DefinirDetalhe(std::make_unique<TDetEventoDesacordo>(observacao));
  bool registrado = false;
  EnviarEvento(ex, std::move(evento), resultado, registrado);
}

std::string CorpoDesacordo(const TExecucao& ex, const std::string& chave, const std::string& numero,
                           const std::string& observacao) {
  return "Olá, \r\n\r\nO CTe nro " + numero +
         " foi marcado como em desacordo com o a seguinte observação:\r\n\"" + observacao +
         "\"\r\n\r\nChave do CTe: " + chave + "\r\n\r\n" + ex.Emitente.RazaoSocial;
}

}  // namespace

void ExecutarEmitirCC(TExecucao& ex) {
  const std::string chave = ChaveDoArgumento(ex, 2);
  const std::string dados = ex.Argumento(3);
  const int sequencia = TextoParaInteiroDef(ex.Argumento(4), 1);
  std::string mensagem, protocolo;
  TResultado linha(ex, "EMITIRCC");
  linha.chave = chave;
  const auto gravar = [&] {
    linha.mensagem = mensagem;
    linha.protocolo = protocolo;
    linha.Gravar();
  };
  try {
    if (Utf8Tamanho(chave) != kTamanhoChaveAcesso) {
      mensagem = "ERR-A chave do CT-e nao possui 44 digitos";
    } else if (!ArquivoExiste(dados)) {
      mensagem = "ERR-O arquivo da Carta de Correcao nao existe ou esta indisponivel: " + dados;
    } else if (const std::string recusa = RecusaDaChave(chave); !recusa.empty()) {
      mensagem = "ERR-" + recusa;
    } else {
      EnviarCartaCorrecao(ex, chave, dados, mensagem, sequencia);
      const TEventoWS& chamada = *ex.componente->WebServices->EnvEvento;
      const TEventoRetorno& retorno = *chamada.EventoRetorno;
      if (chamada.Registrado()) {
        protocolo = std::to_string(retorno.nProt);
        try {
          linha.Anotar(TResultado::FalhaEmail(GerarDACCe(ex, ex.ArquivoSaida, dados,
                                                         ex.Argumento(5), retorno.NomeArqXML,
                                                         ex.EmailsComando, false, sequencia)));
        } catch (const std::exception& e) {
          // The letter is registered: a failed print is told after the outcome.
          linha.Anotar(std::string("DACCe não gerada: ") + e.what());
        }
      }
    }
  } catch (const std::exception& e) {
    // Nothing was registered: the failure is the outcome.
    mensagem = e.what();
  }
  gravar();
}

void ExecutarDesacordo(TExecucao& ex) {
  constexpr std::size_t kArgumentosMinimos = 5;  // program, command word and three
  if (ex.argumentos.size() < kArgumentosMinimos) {
    GravarResultadoELog(ex, "DESACORDO", "",
                        "ERR-Informar parametros chaveCTe SeqEvento ObsTomador");
    return;
  }
  const std::string chave = ChaveDoArgumento(ex, 2);
  const std::string textoSequencia = ex.Argumento(3);
  const std::string observacao = ex.Argumento(4);
  const std::optional<int> sequencia = InteiroDoTexto(textoSequencia);
  if (!sequencia) {
    GravarResultadoELog(ex, "DESACORDO", chave,
                        "ERR-Parametro SeqEvento " + textoSequencia + " invalido");
    return;
  }
  if (RecusarChaveInvalida(ex, "DESACORDO", chave)) return;
  std::string mensagem;
  try {
    EnviarDesacordo(ex, chave, *sequencia, observacao, mensagem);
  } catch (const std::exception& e) {
    // Signing or saving failed: nothing was sent, the failure is the outcome.
    mensagem = e.what();
  }
  TResultado linha(ex, "DESACORDO");
  linha.chave = chave;
  linha.mensagem = mensagem;
  linha.Gravar();
  if (!ComecaCom(mensagem, std::to_string(kEventoRegistrado))) return;
  const std::string numero = NumeroDoCTe(chave).value_or(chave);
  linha.AvisarEmail(
      EnviarEmailAnexos(ex.EmailsComando, "Desacordo de Serviço de Transporte CTe nro " + numero,
                        CorpoDesacordo(ex, chave, numero, observacao), "", ex.Email,
                        ex.ArquivoSaidaPadrao, ex.componente->Configuracoes.WebServices.ArquivoCA));
}

}  // namespace zv
