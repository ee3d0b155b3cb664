// "/EMITIRCT": from a TXT description or a CT-e XML to an authorised, stored, printed and mailed
// CT-e.
#include "app/contingencia.h"
#include "app/email.h"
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

// What follows the authorisation. Each step's failure is added to the line that already tells
// the authorisation; none may turn it into a failure.
void ImprimirEEnviar(TExecucao& ex, TResultado& resultado) {
  TZevuCTe& cte = *ex.componente;
  Conhecimento& primeiro = cte.Conhecimentos.Items(0);
  const TGeralConf& geral = cte.Configuracoes.Geral;
  try {
    TdmCTeReport& relatorio = ex.Relatorio();
    relatorio.Documento = &primeiro.CTe;
    const TCTeRecepcao& recepcao = *cte.WebServices->Recepcao;
    relatorio.DataHoraAutorizacao = recepcao.ProtocoloAutorizacao.nProt == recepcao.Protocolo
                                        ? recepcao.ProtocoloAutorizacao.dhRecbto
                                        : "";
    relatorio.ExecutarDACTe(ex.RavDACTE, geral.PathSalvarPDF, recepcao.Protocolo, ex.LogoMarca);
  } catch (const std::exception& e) {
    resultado.Avisar(std::string("DACTE não gerada: ") + e.what());
  }
  try {
    AbrirPDF(
        {geral.PathSalvarPDF, geral.AbrirPDFAuto, primeiro.CTe.infCTe.ID, primeiro.Confirmada()},
        true);
  } catch (const std::exception& e) {
    resultado.Avisar(std::string("PDF não aberto: ") + e.what());
  }
  resultado.AvisarEmail(EnviarEmailCTe(ex.EmailsComando, "", primeiro.CTe.infCTe.ID,
                                       primeiro.CTe.Ide.nCT, geral.PathSalvarPDF,
                                       geral.PathSalvarXML, ex.Email, ex.ArquivoSaidaPadrao,
                                       cte.Configuracoes.WebServices.ArquivoCA));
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
      PrepararContingencia(cte.Conhecimentos.Items(0).CTe, escolha.forma);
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
