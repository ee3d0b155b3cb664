// "/EMITIRCT": from a TXT description or a CT-e XML to an authorised, stored, printed and mailed
// CT-e.
#include "app/contingencia.h"
#include "app/email.h"
#include "app/epec.h"
#include "app/fluxos.h"
#include "app/linha_log.h"
#include "app/pendentes_emissao.h"
#include "app/resultado.h"
#include "platform/arquivos.h"
#include "platform/data_hora.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "printing/arquivos_pdf.h"
#include "txtimport/destino_conhecimentos.h"

namespace zv {

namespace {

void CarregarEntrada(TExecucao& ex, const std::string& caminho) {
  TZevuCTe& cte = *ex.componente;
  if (Maiusculas(Utf8Meio(caminho, Utf8Tamanho(caminho) >= 4 ? Utf8Tamanho(caminho) - 4 : 0)) ==
      ".XML") {
    cte.Conhecimentos.Clear();
    cte.Conhecimentos.CarregarArquivo(caminho);
    // The CT-e sent is generated from the model: content the model does not carry would be
    // dropped from the document the authority authorises, so such a file is refused.
    const std::vector<std::string>& divergencias = cte.Conhecimentos.Items(0).Divergencias;
    if (!divergencias.empty()) {
      std::string lista;
      for (const std::string& d : divergencias) lista += (lista.empty() ? "" : "; ") + d;
      cte.Conhecimentos.Clear();  // nothing was generated: the result line names no key
      throw Erro("O CT-e gerado nao reproduz o arquivo " + caminho + ": " + lista);
    }
  } else {
    ImportarTXT(caminho, cte.Conhecimentos);
  }
  if (cte.Conhecimentos.Count() == 0)
    throw Erro("Nenhum conhecimento encontrado no arquivo " + caminho);
}

std::string ValidadeCertificado(const TExecucao& ex) {
  try {
    return FormatarDataHora("dd/mm/yyyy hh:nn:ss",
                            ex.componente->Configuracoes.Certificados.Certificado()->ValidoAte());
  } catch (const std::exception&) {
    return "";
  }
}

std::string ChaveDoPrimeiro(const TExecucao& ex) {
  const TConhecimentos& docs = ex.componente->Conhecimentos;
  return docs.Count() > 0 ? Utf8Meio(docs.Items(0).CTe.infCTe.ID, 3, 44) : std::string();
}

bool Autorizado(const TExecucao& ex) {
  const TConhecimentos& docs = ex.componente->Conhecimentos;
  return docs.Count() > 0 && docs.Items(0).Confirmada();
}

// The authority's refusal carries its status code, as every answer shown to the caller does.
std::string MensagemDeFalha(const std::exception& e) {
  const auto* autoridade = dynamic_cast<const ErroAutoridade*>(&e);
  if (!autoridade) return e.what();
  const std::string codigo = std::to_string(autoridade->cStat());
  if (ComecaCom(e.what(), codigo + "-")) return e.what();
  return MontarRetorno(codigo, e.what());
}

// The DACTE of the first document with the protocol given (none for a CT-e issued in EPEC, whose
// DACTE carries the contingency marks instead), opened when the settings say so. Failures are
// added to the line that already tells the outcome.
void Imprimir(TExecucao& ex, TResultado& resultado, const std::string& protocolo,
              const std::string& dataHora) {
  TZevuCTe& cte = *ex.componente;
  Conhecimento& primeiro = cte.Conhecimentos.Items(0);
  const TGeralConf& geral = cte.Configuracoes.Geral;
  try {
    TdmCTeReport& relatorio = ex.Relatorio();
    relatorio.Documento = &primeiro.CTe;
    relatorio.DataHoraAutorizacao = dataHora;
    relatorio.ExecutarDACTe(ex.RavDACTE, geral.PathSalvarPDF, protocolo, ex.LogoMarca);
  } catch (const std::exception& e) {
    resultado.Avisar(std::string("DACTE não gerada: ") + e.what());
  }
  try {
    AbrirPDF({geral.PathSalvarPDF, geral.AbrirPDFAuto, primeiro.CTe.infCTe.ID,
              primeiro.Confirmada() || primeiro.CTe.Ide.tpEmis == teEPECSVC},
             true);
  } catch (const std::exception& e) {
    resultado.Avisar(std::string("PDF não aberto: ") + e.what());
  }
}

// What follows the authorisation. Each step's failure is added to the line that already tells
// the authorisation; none may turn it into a failure.
void ImprimirEEnviar(TExecucao& ex, TResultado& resultado) {
  TZevuCTe& cte = *ex.componente;
  Conhecimento& primeiro = cte.Conhecimentos.Items(0);
  const TGeralConf& geral = cte.Configuracoes.Geral;
  const TCTeRecepcao& recepcao = *cte.WebServices->Recepcao;
  Imprimir(ex, resultado, recepcao.Protocolo,
           recepcao.ProtocoloAutorizacao.nProt == recepcao.Protocolo
               ? recepcao.ProtocoloAutorizacao.dhRecbto
               : "");
  resultado.AvisarEmail(EnviarEmailCTe(ex.EmailsComando, "", primeiro.CTe.infCTe.ID,
                                       primeiro.CTe.Ide.nCT, geral.PathSalvarPDF,
                                       geral.PathSalvarXML, ex.Email, ex.ArquivoSaidaPadrao,
                                       cte.Configuracoes.WebServices.ArquivoCA));
}

// EPEC: the CT-e (tpEmis 4) is signed and kept, recorded as pending transmission, its EPEC
// registered at the state's SVC and its contingency DACTE printed. The line says 136 with the
// EPEC's protocol, never an authorisation; /PENDENTES sends the CT-e home once it is back.
void EmitirEmEPEC(TExecucao& ex, const TEscolhaEmissao& escolha, TResultado& resultado,
                  const TDiarioPendentes& diario) {
  TZevuCTe& cte = *ex.componente;
  cte.Preparar();
  const Conhecimento& item = cte.Conhecimentos.Items(0);
  resultado.chave = item.Chave();
  // In the journal before the EPEC leaves: a CT-e whose EPEC may stand is never forgotten.
  RegistrarAntesDoEnvio(diario, item, kSituacaoEPEC);
  std::string mensagem;
  std::unique_ptr<TEventoRegistrado> registrado;
  try {
    registrado =
        RegistrarEPEC(ex, resultado.chave, item.CTe.XMLAssinado, escolha.svc, mensagem, resultado);
  } catch (...) {
    // Raised before the event left (its detail, signature or schema): nothing stands.
    diario.Remover(resultado.chave);
    throw;
  }
  if (!registrado) {
    resultado.mensagem = "ERRO: EPEC não registrado na " + NomeDaSvc(escolha.svc) + ": " + mensagem;
    if (EPECRespondido(ex)) {
      // Refused: no EPEC stands for this key, nothing is pending.
      diario.Remover(resultado.chave);
      resultado.mensagem += ". O CT-e não foi emitido";
    } else {
      resultado.mensagem +=
          " | EPEC enviado sem resposta: CT-e pendente. Não reutilize este número; execute "
          "/PENDENTES quando a SEFAZ voltar";
    }
    resultado.Gravar();
    return;
  }
  const TEventoRetorno& retorno = *cte.WebServices->EnvEvento->EventoRetorno;
  resultado.mensagem = MontarRetorno(std::to_string(retorno.cStat), retorno.xMotivo);
  resultado.coluna5 = "0";
  resultado.protocolo = registrado->protocolo;
  resultado.validade = ValidadeCertificado(ex);
  resultado.Anotar(item.AlertaImportacao);
  resultado.Anotar(AvisoEPECRegistrado(escolha, cte.Configuracoes.WebServices.UF()));
  resultado.Anotar(AvisoDePendentes(diario, resultado.chave));
  resultado.Gravar();
  Imprimir(ex, resultado, "", "");
}

}  // namespace

void ExecutarEmitirCT(TExecucao& ex) {
  const std::string caminho = ex.Argumento(2);
  if (!ArquivoExiste(caminho))
    throw Erro("Arquivo '" + SubstituirTodos(caminho, "'", "''") + "' informado nao existe");
  TZevuCTe& cte = *ex.componente;
  TResultado resultado(ex, "EMITIRCT");
  std::string falhaDepois;
  const TDiarioPendentes diario = DiarioDaExecucao(ex);
  TEscolhaEmissao escolha;
  bool registrado = false;
  try {
    CarregarEntrada(ex, caminho);
    escolha = EscolherFormaEmissao(ex);
    if (escolha.forma != teNormal)
      PrepararContingencia(ex, cte.Conhecimentos.Items(0).CTe, escolha.forma);
    if (escolha.forma == teEPECSVC) {
      EmitirEmEPEC(ex, escolha, resultado, diario);
      return;
    }
    // The CT-e is in the journal before it leaves: an answer that never comes (a kill, a lost
    // connection) leaves it pending for /PENDENTES, never forgotten.
    cte.AntesDeEnviar = [&](const Conhecimento& item) {
      RegistrarAntesDoEnvio(diario, item);
      registrado = true;
    };
    cte.Enviar(cte.Conhecimentos.Items(0).CTe.Ide.nCT);
  } catch (const std::exception& e) {
    if (!Autorizado(ex)) {
      // Every outcome of an emission is kept in the log, refusals included.
      resultado.chave = ChaveDoPrimeiro(ex);
      resultado.mensagem = "ERRO: " + MensagemDeFalha(e);
      // A refusal is the final answer; without one the CT-e may have been received.
      if (registrado && dynamic_cast<const ErroAutoridade*>(&e)) {
        diario.Remover(resultado.chave);
      } else if (registrado) {
        // After the whole reason, which may run over several lines.
        resultado.mensagem +=
            " | CT-e enviado sem resposta final: pendente de retorno. Não "
            "reutilize este número em contingência; execute /PENDENTES para "
            "saber se foi autorizado";
      }
      resultado.Gravar();
      return;
    }
    // Authorised, but something after the answer failed (keeping the processed file).
    falhaDepois = e.what();
  }
  // The authorisation is told first, to the result file and the log, before anything else can
  // fail: a caller that read a failure here would issue the freight again.
  const TCTeRecepcao& recepcao = *cte.WebServices->Recepcao;
  resultado.chave = ChaveDoPrimeiro(ex);
  resultado.mensagem = MontarRetorno(std::to_string(recepcao.cStat), recepcao.xMotivo);
  resultado.coluna5 = "0";
  resultado.protocolo = recepcao.Protocolo;
  resultado.validade = ValidadeCertificado(ex);
  // TXT lines that reached no CT-e are told after the result, where no column moves.
  resultado.Anotar(cte.Conhecimentos.Items(0).AlertaImportacao);
  resultado.Anotar(AvisoAutorizadoEmContingencia(escolha));
  resultado.Anotar(AvisoDePendentes(diario, resultado.chave));
  resultado.Gravar();
  // The processed file is written: the CT-e is no longer pending.
  try {
    diario.Remover(resultado.chave);
  } catch (const std::exception& e) {
    resultado.Avisar(e.what());
  }
  if (!falhaDepois.empty()) resultado.Avisar(falhaDepois);
  if (Autorizado(ex)) ImprimirEEnviar(ex, resultado);
}

}  // namespace zv
