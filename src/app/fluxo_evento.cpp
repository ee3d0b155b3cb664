#include "app/fluxo_evento.h"

#include <optional>

#include "app/argumentos_evento.h"
#include "app/chave_comando.h"
#include "app/email.h"
#include "app/evento_comum.h"
#include "app/linha_log.h"
#include "document/auxiliar.h"
#include "document/chave_acesso.h"
#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "webservices/eventos_situacao.h"
#include "webservices/status_evento.h"

namespace zv {

namespace {

constexpr int kSequenciaMaxima = 999;
constexpr int kJaExisteComprovante = 870;
constexpr const char* kAutorizado = "100";

// The CT-e's authorisation protocol as its authority knows it: only a protCTe of this very key
// with cStat 100 and a protocol of the layout's form counts. Otherwise the command ends with the
// situation answer's status and reason in `mensagem` (or why its protocol cannot be taken).
std::string ProtocoloDoCTe(TExecucao& ex, const std::string& chave, std::string& mensagem) {
  TCTeConsulta& consulta = *ex.componente->WebServices->Consulta;
  consulta.chCTe = chave;
  consulta.Processar();
  const TInfProt prot = consulta.RetConsSitCTe ? consulta.RetConsSitCTe->infProt : TInfProt{};
  if (prot.presente && prot.chCTe == chave && prot.cStat == kAutorizado &&
      prot.nProt.size() == 15 && TodosDigitos(prot.nProt))
    return prot.nProt;
  if (!prot.presente || consulta.cStat != 100)
    mensagem = MontarRetorno(std::to_string(consulta.cStat), consulta.xMotivo);
  else
    mensagem =
        "ERR-Protocolo de autorizacao do CT-e nao confere na consulta: " +
        (prot.chCTe != chave ? "protCTe da chave " + (prot.chCTe.empty() ? "(vazia)" : prot.chCTe)
         : prot.cStat != kAutorizado ? "protCTe com cStat " + prot.cStat
                                     : "protCTe sem nProt valido");
  return {};
}

// The name of the processed event kept beside the authorised CT-e: key + "-" + sequence + the
// event's suffix + "-procEventoCTe.xml".
std::string NomeProcEvento(const std::string& chave, int tpEvento, int sequencia) {
  return chave + "-" + std::to_string(sequencia) + SufixoDoEvento(tpEvento) + "-procEventoCTe.xml";
}

// Writes the processed event to the XML folder (an earlier file of that name is moved aside);
// its path. A key, type and sequence name one registered event only: the one the authority
// already had is kept as it is when its file is there.
std::string GuardarProcEvento(const TEvento& evento, int sequencia, const std::string& proc,
                              bool jaRegistrado) {
  const std::string caminho =
      evento.PastaXML() +
      NomeProcEvento(evento.InfEvento.chCTe, evento.InfEvento.tpEvento, sequencia);
  if (jaRegistrado && ArquivoExiste(caminho)) return caminho;
  if (proc.empty()) throw Erro("retorno do evento sem infEvento: procEventoCTe nao gerado");
  if (!evento.PastaXML().empty()) ForcarPastas(evento.PastaXML());
  GravarGuardandoAnterior(caminho, ComQuebrasCRLF(proc), ".xml");
  return caminho;
}

// After a duplicate answer, the standing event as the CT-e's situation shows it: the event of
// this type and sequence, or, when the authority takes one proof of delivery only, the proof
// that stands. Nothing when the situation does not show it.
std::optional<TEventoDaSituacao> EventoJaRegistrado(TExecucao& ex, const TEvento& evento,
                                                    int cStat) {
  const TInfEvento& inf = evento.InfEvento;
  TCTeConsulta& consulta = *ex.componente->WebServices->Consulta;
  consulta.chCTe = inf.chCTe;
  consulta.Processar();
  const auto eventos = EventosDaSituacao(consulta.RetWS(), inf.chCTe);
  const std::string tipo = std::to_string(inf.tpEvento);
  if (cStat == kJaExisteComprovante) {
    const auto vigentes =
        EventosVigentes(eventos, tipo, std::to_string(kEventoCancComprovanteEntrega), "nProtCE");
    if (!vigentes.empty()) return vigentes.back();
    return std::nullopt;
  }
  for (const TEventoDaSituacao& e : eventos)
    if (e.tpEvento == tipo && e.nSeqEvento == inf.nSeqEvento) return e;
  return std::nullopt;
}

bool Duplicidade(const TEventoWS& chamada) {
  const int cStat = chamada.EventoRetorno->cStat;
  return chamada.Divergencia.empty() &&
         (cStat == kDuplicidadeEvento ||
          (cStat == kJaExisteComprovante &&
           chamada.Evento->InfEvento.tpEvento == kEventoComprovanteEntrega));
}

int Sequencia(const TExecucao& ex, const TComandoEvento& comando) {
  const std::string texto = Trim(ex.Argumento(comando.argumentoSequencia));
  const std::optional<int> sequencia = InteiroDoTexto(texto);
  if (!sequencia && comando.sequenciaPadraoUm) return 1;
  if (!sequencia || *sequencia < 1 || *sequencia > kSequenciaMaxima)
    throw Erro("Parametro SeqEvento " + ex.Argumento(comando.argumentoSequencia) + " invalido");
  return *sequencia;
}

// Keeps the processed event of a registered event; a failure to keep it follows the outcome.
void Guardar(TEventoRegistrado& registrado, int sequencia, const std::string& proc,
             TResultado& linha) {
  try {
    registrado.procEventoCTe =
        GuardarProcEvento(registrado.evento, sequencia, proc, registrado.jaRegistrado);
  } catch (const std::exception& e) {
    linha.Anotar(std::string("ERR-") + e.what());
  }
}

// Everything up to the registration. Null when nothing was registered (`mensagem` says why);
// errors before the event is sent raise.
std::unique_ptr<TEventoRegistrado> Registrar(TExecucao& ex, const TComandoEvento& comando,
                                             const std::string& chave, std::string& mensagem,
                                             TResultado& linha) {
  if (Utf8Tamanho(chave) != kTamanhoChaveAcesso)
    throw Erro("A chave do CT-e nao possui 44 digitos");
  const int sequencia = Sequencia(ex, comando);
  std::unique_ptr<TDetEvento> detalhe = comando.montar(ex, chave);
  if (const std::string recusa = RecusaDaChave(chave); !recusa.empty()) throw Erro(recusa);

  DirecionarAoAutorizadorDaChave(ex, chave);
  if (auto* campos = dynamic_cast<TDetEventoCampos*>(detalhe.get());
      campos && campos->LevaProtocoloCTe()) {
    campos->nProt = ProtocoloDoCTe(ex, chave, mensagem);
    if (campos->nProt.empty()) return nullptr;
  }
  // The author is the party running the program; the authority decides whether it may.
  return RegistrarEvento(ex, chave, sequencia, std::move(detalhe),
                         comando.autorDaChave ? std::string() : ex.Emitente.CNPJ, mensagem, linha);
}

}  // namespace

std::unique_ptr<TEventoRegistrado> RegistrarEvento(TExecucao& ex, const std::string& chave,
                                                   int sequencia,
                                                   std::unique_ptr<TDetEvento> detalhe,
                                                   const std::string& autor, std::string& mensagem,
                                                   TResultado& linha) {
  std::unique_ptr<TEvento> evento = NovoEvento(ex);
  TInfEvento& inf = evento->InfEvento;
  inf.DefinirChave(chave);
  if (!autor.empty()) inf.DefinirDocumento(autor);
  inf.DefinirAmbiente(ex.componente->Configuracoes.WebServices.Ambiente() == taHomologacao);
  inf.nSeqEvento = sequencia;
  inf.DefinirDetalhe(std::move(detalhe));
  bool aceito = false;
  TEventoWS& chamada = EnviarEvento(ex, std::move(evento), mensagem, aceito);
  const TEvento& enviado = *chamada.Evento;
  if (aceito) {
    auto registrado = std::make_unique<TEventoRegistrado>(
        TEventoRegistrado{enviado, std::to_string(chamada.EventoRetorno->nProt), "", false});
    Guardar(*registrado, sequencia, chamada.MontarProcEvento(chamada.XmlEvento, chamada.RetWS()),
            linha);
    return registrado;
  }
  if (!Duplicidade(chamada)) return nullptr;
  // The event may be registered by an earlier run that never saw the answer: the CT-e's
  // situation settles it.
  std::optional<TEventoDaSituacao> existente;
  try {
    existente = EventoJaRegistrado(ex, enviado, chamada.EventoRetorno->cStat);
  } catch (const std::exception& e) {
    linha.Anotar(std::string("Situacao do CT-e nao consultada: ") + e.what());
  }
  if (!existente) return nullptr;
  mensagem = "135-Evento jah encontrava-se registrado (nSeqEvento " +
             std::to_string(existente->nSeqEvento) + ")";
  auto registrado =
      std::make_unique<TEventoRegistrado>(TEventoRegistrado{enviado, existente->nProt, "", true});
  Guardar(*registrado, existente->nSeqEvento, existente->procEventoCTe, linha);
  return registrado;
}

void ExecutarEventoDoCTe(TExecucao& ex, const TComandoEvento& comando) {
  TResultado linha(ex, comando.operacao);
  std::unique_ptr<TEventoRegistrado> registrado;
  if (ex.argumentos.size() < comando.argumentos) {
    // Without its arguments the command names no CT-e.
    linha.mensagem = std::string("ERR-Informar parametros ") + comando.uso;
    linha.Gravar();
    return;
  }
  linha.chave = ChaveDoArgumento(ex, 2);
  try {
    registrado = Registrar(ex, comando, linha.chave, linha.mensagem, linha);
  } catch (const std::exception& e) {
    linha.mensagem = std::string("ERR-") + e.what();
  }
  if (registrado) linha.protocolo = registrado->protocolo;
  linha.Gravar();
  if (!registrado || !comando.concluir) return;
  const std::size_t avisos = linha.Avisos().size();
  try {
    comando.concluir(ex, *registrado, linha);
  } catch (const std::exception& e) {
    // A registered event stays registered: a failure after it follows its outcome.
    linha.Anotar(std::string("ERR-") + e.what());
  }
  if (linha.Avisos().size() != avisos) linha.Gravar();
}

TMontarDetalhe MontarCancelamentoDeEvento(int tipo) {
  return [tipo](TExecucao& ex, const std::string&) -> std::unique_ptr<TDetEvento> {
    auto d = std::make_unique<TDetEventoCancelamentoDeEvento>(tipo);
    d->nProtCancelado = Trim(ex.Argumento(4));
    if (!ProtocoloValido(d->nProtCancelado))
      throw Erro("Protocolo informado incorretamente: " + ex.Argumento(4));
    return d;
  };
}

std::string AvisarEventoPorEmail(TExecucao& ex, const TEventoRegistrado& registrado,
                                 const std::string& anexos) {
  const TInfEvento& inf = registrado.evento.InfEvento;
  const std::string numero = NumeroDoCTe(inf.chCTe).value_or(inf.chCTe);
  const std::string corpo = inf.Detalhe->descEvento + "\r\n" + std::string(20, '=') +
                            "\r\nRazao Social:  \t" + ex.Emitente.RazaoSocial +
                            "\r\nChave CT-e:    \t" + inf.chCTe + "\r\nNumero CT-e:   \t" + numero +
                            "\r\nSequencia:     \t" + std::to_string(inf.nSeqEvento) +
                            "\r\nNro Protocolo: \t" + registrado.protocolo;
  return TResultado::FalhaEmail(
      EnviarEmailAnexos(ex.EmailsComando, inf.Detalhe->descEvento + " - CT-e nro " + numero, corpo,
                        registrado.procEventoCTe + (anexos.empty() ? "" : ";" + anexos), ex.Email,
                        ex.ArquivoSaidaPadrao, ex.componente->Configuracoes.WebServices.ArquivoCA));
}

}  // namespace zv
