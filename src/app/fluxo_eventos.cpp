// "/EMITIRCC" and "/DESACORDO": a correction letter about a CT-e of the carrier, followed by the
// DACCe, and the taker's statement that it disagrees with a transport service, followed by a
// notice. Both run the one event flow (app/fluxo_evento.h).
#include "app/email.h"
#include "app/evento_comum.h"
#include "app/fluxo_evento.h"
#include "app/fluxos.h"
#include "app/impressao_eventos.h"
#include "platform/arquivos.h"
#include "platform/erro.h"

namespace zv {

namespace {

std::unique_ptr<TDetEvento> MontarCartaCorrecao(TExecucao& ex, const std::string&) {
  const std::string dados = ex.Argumento(3);
  if (!ArquivoExiste(dados))
    throw Erro("O arquivo da Carta de Correcao nao existe ou esta indisponivel: " + dados);
  return std::make_unique<TDetEventoCartaCorrecao>(dados);
}

// The CT-e file of the DACCe: the one given, else the authorised CT-e kept in PathSalvarXML.
std::string ArquivoCTeDaCarta(const TExecucao& ex, const std::string& chave) {
  if (!ex.Argumento(5).empty()) return ex.Argumento(5);
  const std::string guardado =
      ex.componente->Configuracoes.Geral.PathSalvarXML + chave + "-cte.xml";
  return ArquivoExiste(guardado) ? guardado : std::string();
}

// The registered letter is printed (DACCe), opened when configured and mailed; a DACCe that
// cannot be made is told on the line after the result.
void ConcluirCartaCorrecao(TExecucao& ex, const TEventoRegistrado& registrado, TResultado& linha) {
  const TInfEvento& inf = registrado.evento.InfEvento;
  const std::string cte = ArquivoCTeDaCarta(ex, inf.chCTe);
  if (cte.empty()) {
    linha.Anotar(
        "DACCe nao gerada: informe o arquivo XML do CT-e (argumento 5) ou mantenha-o em "
        "PathSalvarXML");
    return;
  }
  try {
    linha.Anotar(TResultado::FalhaEmail(GerarDACCe(ex, ex.ArquivoSaida, ex.Argumento(3), cte,
                                                   registrado.procEventoCTe, ex.EmailsComando,
                                                   false, inf.nSeqEvento)));
  } catch (const std::exception& e) {
    linha.Anotar(std::string("DACCe nao gerada: ") + e.what());
  }
}

std::unique_ptr<TDetEvento> MontarDesacordo(TExecucao& ex, const std::string&) {
  return std::make_unique<TDetEventoDesacordo>(ex.Argumento(4));
}

std::string CorpoDesacordo(const TExecucao& ex, const std::string& chave, const std::string& numero,
                           const std::string& observacao) {
  return "Olá, \r\n\r\nO CTe nro " + numero +
         " foi marcado como em desacordo com o a seguinte observação:\r\n\"" + observacao +
         "\"\r\n\r\nChave do CTe: " + chave + "\r\n\r\n" + ex.Emitente.RazaoSocial;
}

void ConcluirDesacordo(TExecucao& ex, const TEventoRegistrado& registrado, TResultado& linha) {
  const std::string& chave = registrado.evento.InfEvento.chCTe;
  const std::string numero = NumeroDoCTe(chave).value_or(chave);
  linha.Anotar(TResultado::FalhaEmail(EnviarEmailAnexos(
      ex.EmailsComando, "Desacordo de Serviço de Transporte CTe nro " + numero,
      CorpoDesacordo(ex, chave, numero, ex.Argumento(4)), "", ex.Email, ex.ArquivoSaidaPadrao,
      ex.componente->Configuracoes.WebServices.ArquivoCA)));
}

}  // namespace

void ExecutarEmitirCC(TExecucao& ex) {
  TComandoEvento comando{"EMITIRCC", 0, "chaveCTe ArquivoCartaCorrecao SeqEvento [ArquivoCTe]",
                         MontarCartaCorrecao, ConcluirCartaCorrecao};
  comando.argumentoSequencia = 4;
  comando.sequenciaPadraoUm = true;
  comando.autorDaChave = true;
  ExecutarEventoDoCTe(ex, comando);
}

void ExecutarDesacordo(TExecucao& ex) {
  ExecutarEventoDoCTe(
      ex, {"DESACORDO", 5, "chaveCTe SeqEvento ObsTomador", MontarDesacordo, ConcluirDesacordo});
}

}  // namespace zv
