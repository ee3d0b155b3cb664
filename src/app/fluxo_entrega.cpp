// "/ENTREGA", "/INSUCESSO", "/CANCENTREGA", "/CANCINSUCESSO" and "/CANCDESACORDO": the carrier's
// proof of delivery and failed delivery attempt, their withdrawal, and the taker's withdrawal of
// a disagreement. Each reads its own arguments into the event's detail; the rest is shared: the
// authority of the CT-e's state, the CT-e's protocol asked of it, the event signed and sent, the
// processed event kept, the result line, and a notice by e-mail.
#include <functional>

#include "app/argumentos_evento.h"
#include "app/chave_comando.h"
#include "app/email.h"
#include "app/evento_comum.h"
#include "app/fluxos.h"
#include "app/impressao_eventos.h"
#include "app/linha_log.h"
#include "app/resultado.h"
#include "document/chave_acesso.h"
#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/formatacao.h"
#include "platform/texto.h"
#include "webservices/hash_entrega.h"

namespace zv {

namespace {

constexpr int kSequenciaMaxima = 999;

using TMontarDetalhe =
    std::function<std::unique_ptr<TDetEventoCampos>(TExecucao&, const std::string& chave)>;

struct TComandoEvento {
  const char* operacao;    // the result line's operation name
  std::size_t argumentos;  // command line size with every required argument
  const char* uso;
  TMontarDetalhe montar;
};

// The configured offset, or the host zone's when none is configured.
std::string Zona(const TExecucao& ex) {
  return ex.componente->Configuracoes.Geral.AgoraNoFuso().TZD;
}

// The current instant in that offset, whatever zone the host runs in.
std::string Agora(const TExecucao& ex) {
  const TDataHoraComFuso agora = ex.componente->Configuracoes.Geral.AgoraNoFuso();
  return DataHoraEvento(agora.dataHora, agora.TZD);
}

std::string DataHora(const TExecucao& ex, const std::string& texto, const std::string& nome) {
  const std::optional<std::string> valor = DataHoraDoArgumento(texto, Zona(ex));
  if (!valor) throw Erro("Data e hora " + nome + " invalida: " + texto);
  return *valor;
}

std::string Coordenada(const std::string& texto, int limite, const std::string& nome) {
  const std::optional<std::string> valor = CoordenadaDoArgumento(texto, limite);
  if (!valor) throw Erro(nome + " invalida: " + texto);
  return *valor;
}

std::vector<std::string> ChavesNFe(const std::string& texto) {
  std::string invalida;
  const auto chaves = ChavesNFeDoArgumento(texto, invalida);
  if (!chaves) throw Erro("Chave de NF-e invalida: " + invalida);
  return *chaves;
}

// The image captured at the delivery, whose hash goes into the event. Its size is checked before
// it is read: the hash holds it and its Base64 text in memory at once.
std::string Imagem(const std::string& caminho) {
  std::string conteudo;
  std::uintmax_t tamanho = 0;
  const TLeituraLimitada leitura =
      caminho.empty() ? TLeituraLimitada::Ilegivel
                      : LerArquivoAte(caminho, kTamanhoMaximoImagemEntrega, conteudo, tamanho);
  if (leitura == TLeituraLimitada::Excede)
    throw Erro("O arquivo da imagem da entrega excede o limite de " +
               std::to_string(kTamanhoMaximoImagemEntrega / (1024 * 1024)) + " MB (" +
               std::to_string(tamanho) + " bytes): " + caminho);
  if (leitura == TLeituraLimitada::Ilegivel || conteudo.empty())
    throw Erro("O arquivo da imagem da entrega nao existe, esta vazio ou indisponivel: " + caminho);
  return conteudo;
}

std::unique_ptr<TDetEventoCampos> MontarEntrega(TExecucao& ex, const std::string& chave) {
  auto d = std::make_unique<TDetEventoComprovanteEntrega>();
  d->dhEntrega = DataHora(ex, ex.Argumento(4), "da entrega");
  d->nDoc = Trim(ex.Argumento(5));
  d->xNome = Trim(ex.Argumento(6));
  d->latitude = Coordenada(ex.Argumento(7), 90, "Latitude");
  d->longitude = Coordenada(ex.Argumento(8), 180, "Longitude");
  d->hashEntrega = HashEntrega(chave, Imagem(ex.Argumento(9)));
  d->dhHashEntrega = Agora(ex);
  d->chNFe = ChavesNFe(ex.Argumento(10));
  return d;
}

std::unique_ptr<TDetEventoCampos> MontarInsucesso(TExecucao& ex, const std::string& chave) {
  auto d = std::make_unique<TDetEventoInsucessoEntrega>();
  const std::string tentativa = Trim(ex.Argumento(4));
  if (!tentativa.empty()) {
    const std::optional<int> numero = InteiroDoTexto(tentativa);
    if (!numero || *numero < 1 || *numero > kSequenciaMaxima)
      throw Erro("Numero da tentativa de entrega invalido: " + tentativa);
    d->nTentativa = CompletarZeros(*numero, 3);
  }
  d->tpMotivo = Trim(ex.Argumento(5));
  if (d->tpMotivo.size() != 1 || d->tpMotivo < "1" || d->tpMotivo > "4")
    throw Erro("Motivo do insucesso invalido: " + ex.Argumento(5) +
               " (1 Recebedor nao encontrado, 2 Recusa do recebedor, 3 Endereco inexistente, "
               "4 Outros)");
  d->xJustMotivo = Trim(ex.Argumento(6));
  if (d->tpMotivo == "4" && d->xJustMotivo.empty())
    throw Erro("Informar a justificativa do insucesso para o motivo 4 (Outros)");
  if (d->tpMotivo != "4" && !d->xJustMotivo.empty())
    throw Erro("A justificativa do insucesso so e informada para o motivo 4 (Outros)");
  d->dhTentativaEntrega = DataHora(ex, ex.Argumento(7), "da tentativa de entrega");
  d->latitude = Coordenada(ex.Argumento(8), 90, "Latitude");
  d->longitude = Coordenada(ex.Argumento(9), 180, "Longitude");
  if (!ex.Argumento(10).empty()) {
    d->hashTentativaEntrega = HashEntrega(chave, Imagem(ex.Argumento(10)));
    d->dhHashTentativaEntrega = Agora(ex);
  }
  d->chNFe = ChavesNFe(ex.Argumento(11));
  return d;
}

TMontarDetalhe MontarCancelamento(int tipo) {
  return [tipo](TExecucao& ex, const std::string&) -> std::unique_ptr<TDetEventoCampos> {
    auto d = std::make_unique<TDetEventoCancelamentoDeEvento>(tipo);
    d->nProtCancelado = Trim(ex.Argumento(4));
    if (!ProtocoloValido(d->nProtCancelado))
      throw Erro("Protocolo informado incorretamente: " + ex.Argumento(4));
    return d;
  };
}

// The CT-e's authorisation protocol as its authority knows it; when it knows none, the
// situation answer's status and reason end the command in `mensagem`.
std::string ProtocoloDoCTe(TExecucao& ex, const std::string& chave, std::string& mensagem) {
  TCTeConsulta& consulta = *ex.componente->WebServices->Consulta;
  consulta.chCTe = chave;
  consulta.Processar();
  if (consulta.Protocolo.empty())
    mensagem = MontarRetorno(std::to_string(consulta.cStat), consulta.xMotivo);
  return consulta.Protocolo;
}

// The registered event with its answer, beside the authorised CT-e: key + "-" + sequence +
// the event's suffix + "-procEventoCTe.xml". An earlier file of that name is moved aside.
std::string GuardarProcEvento(TEventoWS& chamada) {
  const TEvento& evento = *chamada.Evento;
  std::string nome = evento.NomeArquivoEvento();
  nome = nome.substr(0, nome.size() - 4) + "-procEventoCTe.xml";
  const std::string caminho = evento.PastaXML() + nome;
  if (!evento.PastaXML().empty()) ForcarPastas(evento.PastaXML());
  GravarGuardandoAnterior(
      caminho, ComQuebrasCRLF(chamada.MontarProcEvento(chamada.XmlEvento, chamada.RetWS())),
      ".xml");
  return caminho;
}

// A delivered CT-e's DACTE is printed again so that it shows the proof; a failed print leaves
// the event as it is. The PDF's path when it was printed.
std::string ReimprimirDACTe(TExecucao& ex, const std::string& chave) {
  const TGeralConf& geral = ex.componente->Configuracoes.Geral;
  const std::string caminhoXML = geral.PathSalvarXML + chave + "-cte.xml";
  if (!ArquivoExiste(caminhoXML)) return {};
  try {
    std::string impressao;
    ImprimirDACTeDoXML(ex, caminhoXML, "", impressao);
    return ex.Relatorio().ArquivoPDF;
  } catch (...) {
    return {};
  }
}

std::string CorpoAviso(const TExecucao& ex, const TEvento& evento, const std::string& numero,
                       const std::string& protocolo) {
  const TInfEvento& inf = evento.InfEvento;
  return inf.Detalhe->descEvento + "\r\n" + std::string(20, '=') + "\r\nRazao Social:  \t" +
         ex.Emitente.RazaoSocial + "\r\nChave CT-e:    \t" + inf.chCTe + "\r\nNumero CT-e:   \t" +
         numero + "\r\nSequencia:     \t" + std::to_string(inf.nSeqEvento) +
         "\r\nNro Protocolo: \t" + protocolo;
}

void ExecutarEventoDoCTe(TExecucao& ex, const TComandoEvento& comando) {
  const std::string chave = ChaveDoArgumento(ex, 2);
  std::string mensagem, protocolo, anexos, falhaAposRegistro;
  TEventoWS* registrado = nullptr;
  try {
    if (ex.argumentos.size() < comando.argumentos)
      throw Erro(std::string("Informar parametros ") + comando.uso);
    if (Utf8Tamanho(chave) != kTamanhoChaveAcesso)
      throw Erro("A chave do CT-e nao possui 44 digitos");
    const std::optional<int> sequencia = InteiroDoTexto(Trim(ex.Argumento(3)));
    if (!sequencia || *sequencia < 1 || *sequencia > kSequenciaMaxima)
      throw Erro("Parametro SeqEvento " + ex.Argumento(3) + " invalido");
    std::unique_ptr<TDetEventoCampos> detalhe = comando.montar(ex, chave);
    if (const std::string recusa = RecusaDaChave(chave); !recusa.empty()) throw Erro(recusa);

    DirecionarAoAutorizadorDaChave(ex, chave);
    if (detalhe->LevaProtocoloCTe()) {
      detalhe->nProt = ProtocoloDoCTe(ex, chave, mensagem);
      if (detalhe->nProt.empty()) {
        GravarResultadoELog(ex, comando.operacao, chave, mensagem);
        return;
      }
    }
    std::unique_ptr<TEvento> evento = NovoEvento(ex);
    TInfEvento& inf = evento->InfEvento;
    inf.DefinirChave(chave);
    // The author is the party running the program; the authority decides whether it may.
    if (!ex.Emitente.CNPJ.empty()) inf.DefinirDocumento(ex.Emitente.CNPJ);
    inf.DefinirAmbiente(ex.componente->Configuracoes.WebServices.Ambiente() == taHomologacao);
    inf.nSeqEvento = *sequencia;
    inf.DefinirDetalhe(std::move(detalhe));
    bool aceito = false;
    TEventoWS& chamada = EnviarEvento(ex, std::move(evento), mensagem, aceito);
    if (aceito) {
      registrado = &chamada;
      protocolo = std::to_string(chamada.EventoRetorno->nProt);
      anexos = GuardarProcEvento(chamada);
    }
  } catch (const std::exception& e) {
    // A registered event stays registered: a failure after it is told after its outcome.
    if (registrado)
      falhaAposRegistro = e.what();
    else
      mensagem = std::string("ERR-") + e.what();
  }
  TResultado linha(ex, comando.operacao);
  linha.chave = chave;
  linha.mensagem = mensagem;
  linha.protocolo = protocolo;
  linha.Anotar(falhaAposRegistro);
  linha.Gravar();
  if (!registrado) return;

  const TEvento& evento = *registrado->Evento;
  if (evento.InfEvento.tpEvento == kEventoComprovanteEntrega) {
    const std::string pdf = ReimprimirDACTe(ex, chave);
    if (!pdf.empty()) anexos += ";" + pdf;
  }
  const std::string numero = NumeroDoCTe(chave).value_or(chave);
  linha.AvisarEmail(EnviarEmailAnexos(
      ex.EmailsComando, evento.InfEvento.Detalhe->descEvento + " - CT-e nro " + numero,
      CorpoAviso(ex, evento, numero, protocolo), anexos, ex.Email, ex.ArquivoSaidaPadrao,
      ex.componente->Configuracoes.WebServices.ArquivoCA));
}

}  // namespace

void ExecutarEntrega(TExecucao& ex) {
  ExecutarEventoDoCTe(ex, {"ENTREGA", 10,
                           "chaveCTe SeqEvento DataHoraEntrega DocumentoRecebedor NomeRecebedor "
                           "Latitude Longitude ArquivoImagem [ChavesNFe]",
                           MontarEntrega});
}

void ExecutarInsucesso(TExecucao& ex) {
  ExecutarEventoDoCTe(ex, {"INSUCESSO", 8,
                           "chaveCTe SeqEvento NroTentativa Motivo Justificativa "
                           "DataHoraTentativa [Latitude Longitude ArquivoImagem ChavesNFe]",
                           MontarInsucesso});
}

void ExecutarCancEntrega(TExecucao& ex) {
  ExecutarEventoDoCTe(ex, {"CANCENTREGA", 5, "chaveCTe SeqEvento ProtocoloEntrega",
                           MontarCancelamento(kEventoCancComprovanteEntrega)});
}

void ExecutarCancInsucesso(TExecucao& ex) {
  ExecutarEventoDoCTe(ex, {"CANCINSUCESSO", 5, "chaveCTe SeqEvento ProtocoloInsucesso",
                           MontarCancelamento(kEventoCancInsucessoEntrega)});
}

void ExecutarCancDesacordo(TExecucao& ex) {
  ExecutarEventoDoCTe(ex, {"CANCDESACORDO", 5, "chaveCTe SeqEvento ProtocoloDesacordo",
                           MontarCancelamento(kEventoCancDesacordo)});
}

}  // namespace zv
