// "/CANCELARCT": the cancellation event of an authorised CT-e, sent again with the next sequence
// number while the authority reports a duplicate event; once registered, the processed event is
// kept, the DACTE reprinted as cancelled and a notice mailed.
#include <cstdint>
#include <vector>

#include "app/chave_comando.h"
#include "app/configuracao.h"
#include "app/email.h"
#include "app/evento_comum.h"
#include "app/fluxos.h"
#include "app/impressao_eventos.h"
#include "app/linha_log.h"
#include "app/resultado.h"
#include "platform/arquivos.h"
#include "platform/data_hora.h"
#include "platform/erro.h"
#include "platform/formatacao.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"
#include "printing/arquivos_pdf.h"
#include "webservices/status_evento.h"

namespace zv {

namespace {

constexpr int kMaximoTentativas = 15;
constexpr std::string_view kTipoCancelamento = "110111";

struct TPedidoCancelamento {
  std::string chave;
  std::string justificativa;
  std::string destinatarios;
};

// One attempt: the event with sequence number `tentativa`, signed, saved and sent.
TEventoWS& EnviarCancelamento(TExecucao& ex, const TPedidoCancelamento& p, std::int64_t protocolo,
                              int tentativa) {
  TConfiguracoes& conf = ex.componente->Configuracoes;
  std::unique_ptr<TEvento> evento = NovoEvento(ex);
  TInfEvento& inf = evento->InfEvento;
  inf.tpEvento = kEventoCancelamento;
  try {
    inf.cOrgao = TextoParaInteiro(Utf8Esquerda(p.chave, 2));
  } catch (const std::exception& e) {
    throw Erro("A chave de acesso \"" + p.chave +
               "\" não começa pelo código numérico da UF: " + e.what());
  }
  inf.tpAmb = conf.WebServices.Ambiente() == taHomologacao ? 2 : 1;
  inf.DefinirDocumento(Utf8Meio(p.chave, 6, 14));
  inf.DefinirChave(p.chave);
  inf.nSeqEvento = tentativa;
  inf.DefinirTipo(kEventoCancelamento);
  auto& detalhe = static_cast<TCancelamento&>(*inf.Detalhe);
  detalhe.xJust = p.justificativa;
  detalhe.nProt = protocolo;

  TEventoWS& chamada = PrepararChamadaEvento(
      ex,
      std::make_unique<TEventoCancelamento>(*ex.componente, p.chave, tentativa, std::move(evento)));
  // The answer goes to the general folder; the emission form is the key's.
  conf.Geral.Salvar = false;
  bool ok = false;
  const TpcnTipoEmissao forma = CodigoParaTpcnTipoEmissao(ok, Utf8Meio(p.chave, 34, 1));
  if (ok) conf.Geral.SetFormaEmissao(forma);
  chamada.Processar();
  return chamada;
}

std::string CorpoCancelamento(const TExecucao& ex, const TPedidoCancelamento& p,
                              const std::string& numero, std::int64_t protocolo) {
  return "CANCELAMENTO de CT-e\r\n" + std::string(20, '=') + "\r\nCNPJ Emitente: \t" +
         Utf8Meio(p.chave, 6, 14) + "\r\nRazao Social:  \t" + ex.Emitente.RazaoSocial +
         "\r\nChave CT-e:    \t" + p.chave + "\r\nSerie CT-e:    \t" + Utf8Meio(p.chave, 22, 3) +
         "\r\nNumero CT-e:   \t" + numero + "\r\nJustificativa: \t" + p.justificativa +
         "\r\nNro Protocolo: \t" + std::to_string(protocolo);
}

// The registered cancellation: processed event file, reprint, notice.
void ConcluirCancelamento(TExecucao& ex, const TPedidoCancelamento& p, TEventoWS& chamada,
                          bool jaCancelado, std::int64_t& protocolo,
                          std::vector<std::string>& avisos) {
  const TGeralConf& geral = ex.componente->Configuracoes.Geral;
  const std::string caminhoProc = chamada.Evento->PastaXML() + p.chave + "-can.xml";
  protocolo = chamada.EventoRetorno->nProt;
  if (ArquivoExiste(caminhoProc) && !jaCancelado) {
    const std::string afastado = TrocarExtensao(caminhoProc, "") +
                                 FormatarDataHora("hhnnss", AgoraLocal(ex.Relogio)) + ".xml";
    // An earlier processed event is kept, never overwritten.
    if (ArquivoExiste(afastado) || !RenomearArquivo(caminhoProc, afastado))
      throw Erro("Nao foi possivel renomear o arquivo " + caminhoProc + " para " + afastado);
  }
  // When the CT-e was already cancelled, this attempt's event was refused: the processed
  // event is the registered one that the situation answer carries, never the refused attempt.
  const std::string proc = jaCancelado
                               ? ProcEventoDaSituacao(ex.componente->WebServices->Consulta->RetWS(),
                                                      kTipoCancelamento, p.chave)
                               : chamada.MontarProcEvento(chamada.XmlEvento, chamada.RetWS());
  if (!proc.empty()) {
    if (!chamada.Evento->PastaXML().empty())
      ForcarPastaDaChave(chamada.Evento->PastaXML(), "PathSalvarXML");
    GravarArquivo(caminhoProc, ComQuebrasCRLF(proc));
  }

  const std::string caminhoXML = geral.PathSalvarXML + p.chave + "-cte.xml";
  if (ArquivoExiste(caminhoXML)) {
    std::string impressao;
    try {
      ImprimirDACTeDoXML(ex, caminhoXML, std::to_string(protocolo), impressao);
    } catch (const std::exception& e) {
      // A failed reprint leaves the cancellation as it is: nothing is opened or attached, and
      // the line tells it after the outcome.
      impressao.clear();
      avisos.push_back(std::string("DACTE não gerada: ") + e.what());
    }
    const TConhecimentos& docs = ex.componente->Conhecimentos;
    if (ComecaCom(impressao, "OK") && docs.Count() > 0)
      AbrirPDF({geral.PathSalvarPDF, geral.AbrirPDFAuto, docs.Items(0).CTe.infCTe.ID,
                docs.Items(0).Confirmada()},
               true);
  }

  if (ex.Email.Destinatarios.empty() && p.destinatarios.empty()) return;
  const std::string numero = NumeroDoCTe(p.chave).value_or("");
  avisos.push_back(TResultado::FalhaEmail(EnviarEmailAnexos(
      p.destinatarios, "Cancelamento de CT-e nro " + numero,
      CorpoCancelamento(ex, p, numero, protocolo),
      caminhoProc + ";" + IncluirBarraFinal(geral.PathSalvarPDF) + p.chave + ".pdf", ex.Email,
      ex.ArquivoSaidaPadrao, ex.componente->Configuracoes.WebServices.ArquivoCA)));
}

// Sends the event until it is registered, the authority says the CT-e was already cancelled, or
// another answer ends it; `resultado` is the outcome's message, `protocolo` the
// cancellation's protocol when there is one and `avisos` what failed after the answer
// (situation query, processed event file, reprint, notice). Never raises after the answer.
void RegistrarCancelamento(TExecucao& ex, const TPedidoCancelamento& p, std::string& resultado,
                           std::int64_t& protocolo, std::vector<std::string>& avisos) {
  for (int tentativa = 1;; ++tentativa) {
    resultado.clear();
    TEventoWS& chamada = EnviarCancelamento(ex, p, protocolo, tentativa);
    try {
      TCTeConsulta& consulta = *ex.componente->WebServices->Consulta;
      consulta.chCTe = p.chave;
      TEventoRetorno& retorno = *chamada.EventoRetorno;
      resultado = ResultadoDoEvento(chamada);
      // An answer about another key, type or sequence registers nothing here: it is reported.
      if (!chamada.Divergencia.empty()) return;
      if (retorno.cStat == kDuplicidadeEvento && tentativa < kMaximoTentativas) continue;

      bool jaCancelado = false;
      if (retorno.cStat != kEventoRegistrado) {
        ExecutarConsultarCT(ex);
        if (consulta.cStat == kEventoRegistrado && consulta.tpEvento == kTipoCancelamento) {
          jaCancelado = true;
          retorno.cStat = kEventoRegistrado;
          long long nProt = 0;
          if (consulta.RetConsSitCTe &&
              TentarTextoParaInteiro(consulta.RetConsSitCTe->retCancCTe, nProt))
            retorno.nProt = nProt;
          resultado = std::to_string(kEventoRegistrado) + "-CT-e jah encontrava-se cancelado";
        }
      }
      if (retorno.cStat == kEventoRegistrado)
        ConcluirCancelamento(ex, p, chamada, jaCancelado, protocolo, avisos);
      return;
    } catch (const std::exception& e) {
      // The authority's outcome stays the line's message (a registered cancellation stays
      // registered, with its protocol); the failure follows it.
      if (resultado.empty())
        resultado = std::string("ERR-") + e.what();
      else
        avisos.push_back(std::string("ERR-") + e.what());
      return;
    }
  }
}

}  // namespace

void ExecutarCancelarCT(TExecucao& ex) {
  long long protocolo = 0;
  if (!TentarTextoParaInteiro(ex.Argumento(3), protocolo))
    throw Erro("Protocolo informado incorretamente: " + ex.Argumento(3));
  const TPedidoCancelamento pedido{ChaveDoArgumento(ex, 2), ex.Argumento(4), ex.Argumento(5)};
  if (RecusarChaveInvalida(ex, "CANCELAR", pedido.chave)) return;
  std::string resultado;
  std::vector<std::string> avisos;
  std::int64_t protocoloCancelamento = protocolo;
  RegistrarCancelamento(ex, pedido, resultado, protocoloCancelamento, avisos);
  TResultado linha(ex, "CANCELAR");
  linha.chave = pedido.chave;
  linha.mensagem = resultado;
  linha.protocolo = std::to_string(protocoloCancelamento);
  for (const std::string& aviso : avisos) linha.Anotar(aviso);
  linha.Gravar();
}

}  // namespace zv
