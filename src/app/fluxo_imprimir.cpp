// The print commands: "/GERARDACTE" prints the DACTE of a CT-e file after asking the authority
// for its situation, "/GERARDACCE" prints the DACCe of a registered correction letter. The two
// prints also serve the cancellation and the correction-letter commands.
#include "app/email.h"
#include "app/fluxos.h"
#include "app/impressao_eventos.h"
#include "app/linha_log.h"
#include "app/resultado.h"
#include "document/chave_acesso.h"
#include "platform/arquivos.h"
#include "platform/data_hora.h"
#include "platform/erro.h"
#include "platform/formatacao.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"
#include "printing/arquivos_pdf.h"
#include "webservices/comprovante_entrega.h"
#include "webservices/conferencia_retorno.h"
#include "webservices/eventos_situacao.h"
#include "webservices/namespaces_fiscais.h"
#include "webservices/proc_cte.h"
#include "webservices/status_evento.h"

namespace zv {

namespace {

constexpr int kAutorizado = 100;
constexpr int kCancelado = 135;

std::string ValidadeCertificadoISO(const TExecucao& ex) {
  try {
    return FormatarDataHora("yyyy-mm-dd",
                            ex.componente->Configuracoes.Certificados.Certificado()->ValidoAte());
  } catch (const std::exception&) {
    return "";
  }
}

// The signed CT-e element of a CT-e file (the CT-e itself or its processed file) exactly as
// written, so that its signature still holds; empty when the file has none.
std::string CTeAssinadoDoArquivo(const std::string& caminho) {
  std::string texto;
  if (!TentarLerArquivo(caminho, texto)) return "";
  texto = TextoExternoParaUtf8(texto);
  std::size_t inicio = 0;
  for (;; ++inicio) {
    inicio = texto.find("<CTe", inicio);
    if (inicio == std::string::npos) return "";
    const char seguinte = inicio + 4 < texto.size() ? texto[inicio + 4] : '\0';
    if (seguinte == ' ' || seguinte == '>') break;
  }
  const std::size_t fim = texto.find("</CTe>", inicio);
  if (fim == std::string::npos) return "";
  const std::string cte = texto.substr(inicio, fim + 6 - inicio);
  return cte.find("<Signature") == std::string::npos ? "" : cte;
}

// What a protocol of the CT-e of this file must match: its key, the DigestValue of its own
// signature and its own environment.
TProtocoloEsperado EsperadoDoArquivo(const Conhecimento& documento, const std::string& assinado) {
  return {documento.Chave(), DigestValueDoCTe(assinado), EnumParaCodigo(documento.CTe.Ide.tpAmb)};
}

// The protocol the file itself carries (a processed CT-e's protCTe), when it is the protocol of
// the file's own signed CT-e; not present otherwise.
TInfProt ProtocoloDoArquivo(const std::string& caminho, const Conhecimento& documento) {
  std::string texto;
  if (!TentarLerArquivo(caminho, texto)) return {};
  texto = TextoExternoParaUtf8(texto);
  TRespostaXml arquivo(kNamespaceCTe);
  if (!arquivo.Abrir(texto)) return {};
  const TInfProt protocolo = LerInfProt(arquivo);
  if (!ConferirProtocolo(protocolo, EsperadoDoArquivo(documento, texto)).Aceita()) return {};
  return protocolo;
}

// The signed CT-e of the document: as loaded, else as the file holds it.
std::string AssinadoDoDocumento(const Conhecimento& documento, const std::string& caminhoXML) {
  return !documento.CTe.XMLAssinado.empty() ? documento.CTe.XMLAssinado
                                            : CTeAssinadoDoArquivo(caminhoXML);
}

// Keeps the authorised file of a CT-e of this issuer that the XML folder lacks, built from the
// situation answer's protocol when that protocol is the document's own. A file without a signed
// CT-e, or an answer without such a protocol, would give a processed file that is not one:
// nothing is written then.
void GravarAutorizadoSeFaltar(TExecucao& ex, const Conhecimento& documento,
                              const std::string& caminhoXML) {
  TZevuCTe& cte = *ex.componente;
  const TGeralConf& geral = cte.Configuracoes.Geral;
  if (NormalizarCNPJ(documento.CTe.Emit.CNPJ) != NormalizarCNPJ(ex.Emitente.CNPJ)) return;
  if (ArquivoExiste(geral.PathSalvarXML + documento.Chave() + "-cte.xml")) return;
  TWebServices& ws = *cte.WebServices;
  TCTeRecepcao& recepcao = *ws.Recepcao;
  if (!recepcao.RetEnvCTe)
    recepcao.ResultadoDaConsulta(ws.Consulta->RetConsSitCTe ? ws.Consulta.get() : nullptr);
  const std::string assinado = AssinadoDoDocumento(documento, caminhoXML);
  const TInfProt& protocolo = recepcao.RetEnvCTe->infProt;
  if (assinado.empty() ||
      !ConferirProtocolo(protocolo, EsperadoDoArquivo(documento, assinado)).Aceita())
    return;
  const int ambiente = TextoParaInteiroDef(EnumParaCodigo(documento.CTe.Ide.tpAmb), 0);
  GravarProcessado(documento.Id(), assinado, protocolo, ambiente, geral.PathSalvarXML);
}

// Asks the authority for the situation of the document and takes from the answer whether it is
// authorised, its protocol and, when it was cancelled, the cancellation's protocol. The
// authority's protocol counts only when it is the document's own; when the authority returns no
// protocol at all, the file's own protocol is printed, again only when it is the document's.
void ConsultarSituacao(TExecucao& ex, Conhecimento& documento, const std::string& caminhoXML) {
  // A key that fails the key check is asked nothing: the document prints as not confirmed.
  if (!ChaveInvalida(documento.Chave()).empty()) {
    documento.SetConfirmada(false);
    return;
  }
  TWebServices& ws = *ex.componente->WebServices;
  TCTeConsulta& consulta = *ws.Consulta;
  consulta.chCTe = documento.CTe.infCTe.ID;
  consulta.Processar();
  TCteRetRecepcao& retorno = *ws.RetRecepcao;
  if (!retorno.RetConsReciCTe) {
    retorno.RetConsReciCTe = std::make_unique<TRetConsReciCTe>();
    retorno.RetConsReciCTe->ProtCTe.emplace_back().nProt = consulta.Protocolo;
  }
  const TInfProt situacao = consulta.RetConsSitCTe ? consulta.RetConsSitCTe->infProt : TInfProt{};
  bool confirmada = false;
  TInfProt protocolo;
  if (situacao.presente) {
    const std::string assinado = AssinadoDoDocumento(documento, caminhoXML);
    if (ConferirProtocolo(situacao, EsperadoDoArquivo(documento, assinado)).Aceita()) {
      protocolo = situacao;
      confirmada = consulta.cStat == kAutorizado || consulta.cStat == kCancelado;
    }
  } else {
    protocolo = ProtocoloDoArquivo(caminhoXML, documento);
    confirmada = !protocolo.nProt.empty();
  }
  documento.SetConfirmada(confirmada);
  retorno.Protocolo = protocolo.nProt;
  ex.Relatorio().DataHoraAutorizacao = protocolo.dhRecbto;
  if (consulta.cStat == kCancelado)
    ex.Relatorio().ProtocoloCancelamento = retorno.ProtocoloCancelamento;
  const TComprovanteEntrega entrega =
      ComprovanteEntregaDaSituacao(consulta.RetWS(), documento.Chave());
  ex.Relatorio().ProtocoloEntrega = entrega.nProt;
  ex.Relatorio().DataHoraEntrega = entrega.dhEntrega;
  ex.Relatorio().VinculosPagamento.clear();
  for (const TEventoDaSituacao& v :
       EventosVigentes(EventosDaSituacao(consulta.RetWS(), documento.Chave()), "110300", "110301",
                       "nProtVincPgto"))
    ex.Relatorio().VinculosPagamento.emplace_back(v.nProt, v.Campo("@idTransacao"));
}

// Frees the report data module when the correction-letter print ends, whatever happened, so that
// it never keeps the letter that is gone.
class TLiberarRelatorio {
 public:
  explicit TLiberarRelatorio(TExecucao& ex) : ex_(ex) {}
  ~TLiberarRelatorio() { ex_.relatorio.reset(); }
  TLiberarRelatorio(const TLiberarRelatorio&) = delete;
  TLiberarRelatorio& operator=(const TLiberarRelatorio&) = delete;

 private:
  TExecucao& ex_;
};

// The CT-e file as the only document of the collection. Without a key there is nothing the
// authority or a printed document could refer to: such a file is refused.
Conhecimento& CarregarCTe(TZevuCTe& cte, const std::string& caminho) {
  cte.Conhecimentos.Clear();
  cte.Conhecimentos.CarregarArquivo(caminho);
  Conhecimento& documento = cte.Conhecimentos.Items(0);
  if (documento.CTe.infCTe.ID.empty())
    throw Erro("O arquivo " + caminho + " nao contem um CT-e valido");
  return documento;
}

// A DACCe prints the protocol of the answer it is given: that answer must register a correction
// letter for this very CT-e (and sequence, when known), or another event's protocol would be
// printed as this letter's.
void ConferirRetornoCartaCorrecao(const TEventoRetorno& retorno, const std::string& arquivo,
                                  const std::string& chave, int sequencia) {
  std::string motivo;
  if (retorno.cStat != kEventoRegistrado)
    motivo = "o retorno nao registra um evento (" +
             (retorno.cStat == 0 ? std::string("sem cStat")
                                 : "cStat " + std::to_string(retorno.cStat) +
                                       (retorno.xMotivo.empty() ? "" : "-" + retorno.xMotivo)) +
             ")";
  else
    motivo = ConferirRetornoEvento(retorno, chave, kEventoCartaCorrecao,
                                   sequencia > 0 ? sequencia : retorno.nSeqEvento);
  if (!motivo.empty())
    throw Erro("O arquivo DIST_CC.XML \"" + arquivo +
               "\" nao e o retorno de uma Carta de Correcao registrada para o CT-e " + chave +
               ": " + motivo);
}

void ExigirArquivo(const std::string& caminho, const std::string& nome) {
  if (caminho.empty()) throw Erro("ERR: Obrigatorio informar o arquivo " + nome);
}

void ExigirExistente(const std::string& caminho, const std::string& nome) {
  if (!ArquivoExiste(caminho))
    throw Erro("Arquivo " + nome + " \"" + caminho + "\" nao encontrado");
}

}  // namespace

void ImprimirDACTeDoXML(TExecucao& ex, const std::string& caminhoXML,
                        const std::string& protocoloCancelamento, std::string& resultado) {
  resultado.clear();
  try {
    TZevuCTe& cte = *ex.componente;
    Conhecimento& documento = CarregarCTe(cte, caminhoXML);
    TdmCTeReport& relatorio = ex.Relatorio();
    TCteRetRecepcao& retorno = *cte.WebServices->RetRecepcao;
    if (!protocoloCancelamento.empty()) {
      documento.SetConfirmada(true);
      const TInfProt autorizacao = ProtocoloDoArquivo(caminhoXML, documento);
      retorno.Protocolo = autorizacao.nProt;
      relatorio.DataHoraAutorizacao = autorizacao.dhRecbto;
      relatorio.ProtocoloCancelamento = protocoloCancelamento;
    } else {
      ConsultarSituacao(ex, documento, caminhoXML);
    }
    relatorio.Documento = &documento.CTe;
    GravarAutorizadoSeFaltar(ex, documento, caminhoXML);
    const TGeralConf& geral = cte.Configuracoes.Geral;
    relatorio.ExecutarDACTe(ex.RavDACTE, geral.PathSalvarPDF, retorno.Protocolo, ex.LogoMarca);
    resultado = "OK-DACTe gerada com sucesso";
  } catch (const std::exception& e) {
    throw Erro(e.what());
  }
}

std::string GerarDACCe(TExecucao& ex, const std::string& arquivoSaida,
                       const std::string& arquivoDados, const std::string& arquivoCTe,
                       const std::string& arquivoRetorno, const std::string& destinatarios,
                       bool gravarResultado, int sequencia) {
  ExigirArquivo(arquivoDados, "DADOS_CC.XML");
  ExigirArquivo(arquivoCTe, "CTE.XML");
  ExigirArquivo(arquivoRetorno, "DIST_CC.XML");
  ExigirExistente(arquivoDados, "DADOS_CC.XML");
  ExigirExistente(arquivoCTe, "CTE.XML");
  ExigirExistente(arquivoRetorno, "DIST_CC.XML");

  const TLiberarRelatorio liberar(ex);
  TdmCTeReport& relatorio = ex.Relatorio();
  TCTeDACCe dacce(arquivoDados, arquivoCTe, arquivoRetorno);
  relatorio.DACCe = &dacce;
  std::string mensagem;
  if (!dacce.ValidarArquivos(mensagem)) throw Erro(mensagem);
  dacce.Correcao = std::make_unique<TDetEventoCartaCorrecao>(arquivoDados);

  TZevuCTe& cte = *ex.componente;
  Conhecimento& documento = CarregarCTe(cte, arquivoCTe);
  relatorio.DocumentoDACCe = &documento.CTe;
  dacce.LerRetorno();
  ConferirRetornoCartaCorrecao(dacce.EventoRetorno, arquivoRetorno, documento.Chave(), sequencia);

  const TGeralConf& geral = cte.Configuracoes.Geral;
  relatorio.ExecutarDACCe(ex.RavDACCE, geral.PathSalvarPDF, ex.LogoMarca);
  TResultado linha(ex, "GERARDACCE", false);
  linha.arquivoSaida = arquivoSaida;
  linha.mensagem = "OK-DACCe gerada com sucesso";
  linha.validade = ValidadeCertificadoISO(ex);
  if (gravarResultado) linha.Gravar();

  if (Maiusculas(geral.AbrirPDFAuto) == "S") AbrirArquivoPDF(relatorio.ArquivoPDF);
  const std::string falhaEmail =
      EnviarEmailAnexos(destinatarios, "Carta de Correção",
                        "Olá\r\n\r\nSeguem anexados arquivos referente a Carta de Correção",
                        relatorio.ArquivoPDF + ";" + arquivoRetorno, ex.Email,
                        ex.ArquivoSaidaPadrao, cte.Configuracoes.WebServices.ArquivoCA);
  if (gravarResultado) linha.AvisarEmail(falhaEmail);
  return falhaEmail;
}

void ExecutarGerarDACTE(TExecucao& ex) {
  const std::string caminho = ex.Argumento(2);
  if (caminho.empty()) throw Erro("Obrigatorio informar o arquivo XML");
  if (!ArquivoExiste(caminho)) throw Erro("Arquivo " + caminho + " nao encontrado");
  std::string resultado;
  try {
    ImprimirDACTeDoXML(ex, caminho, "", resultado);
  } catch (const std::exception& e) {
    resultado = e.what();
  }
  TResultado linha(ex, "GERARDACTE", false);
  linha.mensagem = resultado;
  linha.validade = ValidadeCertificadoISO(ex);
  linha.Gravar();
  if (!ComecaCom(resultado, "OK")) return;

  const TZevuCTe& cte = *ex.componente;
  const TGeralConf& geral = cte.Configuracoes.Geral;
  const Conhecimento& documento = cte.Conhecimentos.Items(0);
  // The print of a CT-e the authority never authorised is no fiscal document: the PDF says so,
  // and so does the line.
  if (documento.CTe.infProt.nProt.empty())
    linha.Avisar("CT-e sem protocolo de autorização de uso: DACTE sem valor fiscal");
  AbrirPDF(
      {geral.PathSalvarPDF, geral.AbrirPDFAuto, documento.CTe.infCTe.ID, documento.Confirmada()},
      false);
  linha.AvisarEmail(EnviarEmailCTe(ex.EmailsComando, "", documento.CTe.infCTe.ID,
                                   documento.CTe.Ide.nCT, geral.PathSalvarPDF, geral.PathSalvarXML,
                                   ex.Email, ex.ArquivoSaidaPadrao,
                                   cte.Configuracoes.WebServices.ArquivoCA));
}

void ExecutarGerarDACCE(TExecucao& ex) {
  GerarDACCe(ex, ex.ArquivoSaida, ex.Argumento(2), ex.Argumento(3), ex.Argumento(4),
             ex.EmailsComando, true);
}

}  // namespace zv
