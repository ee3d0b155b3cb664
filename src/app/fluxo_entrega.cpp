// "/ENTREGA", "/INSUCESSO", "/CANCENTREGA", "/CANCINSUCESSO" and "/CANCDESACORDO": the carrier's
// proof of delivery and failed delivery attempt, their withdrawal, and the taker's withdrawal of
// a disagreement. Each reads its own arguments into the event's detail; the rest is the one
// event flow (app/fluxo_evento.h).
#include <functional>

#include "app/argumentos_evento.h"
#include "app/chave_comando.h"
#include "app/email.h"
#include "app/evento_comum.h"
#include "app/fluxo_evento.h"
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

std::unique_ptr<TDetEvento> MontarEntrega(TExecucao& ex, const std::string& chave) {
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

std::unique_ptr<TDetEvento> MontarInsucesso(TExecucao& ex, const std::string& chave) {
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

// The DACTE printed again from the authorised CT-e kept in PathSalvarXML; a print that cannot
// be made leaves the event as it is and is told on the line after the result. The PDF's path
// when it was printed.
std::string ReimprimirDACTe(TExecucao& ex, const std::string& chave, TResultado& linha) {
  const TGeralConf& geral = ex.componente->Configuracoes.Geral;
  const std::string caminhoXML = geral.PathSalvarXML + chave + "-cte.xml";
  if (!ArquivoExiste(caminhoXML)) {
    linha.Anotar("DACTE nao reimpressa: CT-e autorizado nao encontrado em " + caminhoXML);
    return {};
  }
  try {
    std::string impressao;
    ImprimirDACTeDoXML(ex, caminhoXML, "", impressao);
    return ex.Relatorio().ArquivoPDF;
  } catch (const std::exception& e) {
    linha.Anotar(std::string("DACTE nao reimpressa: ") + e.what());
    return {};
  }
}

// After a proof of delivery the DACTE is printed again so that it shows the proof, and sent with
// the notice; after the other events the notice carries the processed event only.
void ConcluirEntrega(TExecucao& ex, const TEventoRegistrado& registrado, TResultado& linha) {
  std::string pdf;
  if (registrado.evento.InfEvento.tpEvento == kEventoComprovanteEntrega)
    pdf = ReimprimirDACTe(ex, registrado.evento.InfEvento.chCTe, linha);
  linha.Anotar(AvisarEventoPorEmail(ex, registrado, pdf));
}

}  // namespace

void ExecutarEntrega(TExecucao& ex) {
  ExecutarEventoDoCTe(ex, {"ENTREGA", 10,
                           "chaveCTe SeqEvento DataHoraEntrega DocumentoRecebedor NomeRecebedor "
                           "Latitude Longitude ArquivoImagem [ChavesNFe]",
                           MontarEntrega, ConcluirEntrega});
}

void ExecutarInsucesso(TExecucao& ex) {
  ExecutarEventoDoCTe(ex, {"INSUCESSO", 8,
                           "chaveCTe SeqEvento NroTentativa Motivo Justificativa "
                           "DataHoraTentativa [Latitude Longitude ArquivoImagem ChavesNFe]",
                           MontarInsucesso, ConcluirEntrega});
}

void ExecutarCancEntrega(TExecucao& ex) {
  ExecutarEventoDoCTe(ex,
                      {"CANCENTREGA", 5, "chaveCTe SeqEvento ProtocoloEntrega",
                       MontarCancelamentoDeEvento(kEventoCancComprovanteEntrega), ConcluirEntrega});
}

void ExecutarCancInsucesso(TExecucao& ex) {
  ExecutarEventoDoCTe(ex,
                      {"CANCINSUCESSO", 5, "chaveCTe SeqEvento ProtocoloInsucesso",
                       MontarCancelamentoDeEvento(kEventoCancInsucessoEntrega), ConcluirEntrega});
}

void ExecutarCancDesacordo(TExecucao& ex) {
  ExecutarEventoDoCTe(ex, {"CANCDESACORDO", 5, "chaveCTe SeqEvento ProtocoloDesacordo",
                           MontarCancelamentoDeEvento(kEventoCancDesacordo), ConcluirEntrega});
}

}  // namespace zv
