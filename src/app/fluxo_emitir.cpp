// "/EMITIRCT": from a TXT description or a CT-e XML to an authorised, stored, printed and mailed
// CT-e.
#include "app/email.h"
#include "app/fluxos.h"
#include "app/linha_log.h"
#include "app/resultado.h"
#include "platform/arquivos.h"
#include "platform/data_hora.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "printing/arquivos_pdf.h"
#include "txtimport/destino_conhecimentos.h"

namespace zv {

namespace {

void ProcessarCTe(TExecucao& ex, const std::string& caminho) {
  TZevuCTe& cte = *ex.componente;
  if (Maiusculas(Utf8Meio(caminho, Utf8Tamanho(caminho) >= 4 ? Utf8Tamanho(caminho) - 4 : 0)) ==
      ".XML") {
    cte.Conhecimentos.Clear();
    cte.Conhecimentos.CarregarArquivo(caminho);
  } else {
    ImportarTXT(caminho, cte.Conhecimentos);
  }
  if (cte.Conhecimentos.Count() == 0)
    throw Erro("Nenhum conhecimento encontrado no arquivo " + caminho);
  Conhecimento& primeiro = cte.Conhecimentos.Items(0);
  if (cte.Enviar(primeiro.CTe.Ide.nCT)) {
    TdmCTeReport& relatorio = ex.Relatorio();
    relatorio.Documento = &primeiro.CTe;
    relatorio.ExecutarDACTe(ex.RavDACTE, cte.Configuracoes.Geral.PathSalvarPDF,
                            cte.WebServices->Recepcao->Protocolo, ex.LogoMarca);
  }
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

}  // namespace

void ExecutarEmitirCT(TExecucao& ex) {
  const std::string caminho = ex.Argumento(2);
  if (!ArquivoExiste(caminho))
    throw Erro("Arquivo '" + SubstituirTodos(caminho, "'", "''") + "' informado nao existe");
  TZevuCTe& cte = *ex.componente;
  try {
    ProcessarCTe(ex, caminho);
    const TCTeRecepcao& recepcao = *cte.WebServices->Recepcao;
    GravarResultadoELog(ex, "EMITIRCT", ChaveDoPrimeiro(ex),
                        MontarRetorno(std::to_string(recepcao.cStat), recepcao.xMotivo), "0",
                        recepcao.Protocolo, ValidadeCertificado(ex));
    const Conhecimento& primeiro = cte.Conhecimentos.Items(0);
    const TGeralConf& geral = cte.Configuracoes.Geral;
    AbrirPDF(
        {geral.PathSalvarPDF, geral.AbrirPDFAuto, primeiro.CTe.infCTe.ID, primeiro.Confirmada()},
        true);
    EnviarEmailCTe(ex.EmailsComando, "", primeiro.CTe.infCTe.ID, primeiro.CTe.Ide.nCT,
                   geral.PathSalvarPDF, geral.PathSalvarXML, ex.Email, ex.ArquivoSaidaPadrao,
                   cte.Configuracoes.WebServices.ArquivoCA);
  } catch (const std::exception& e) {
    GravarLinhaLog(ex.ArquivoSaida, "EMITIRCT", ChaveDoPrimeiro(ex),
                   std::string("ERRO: ") + e.what(), "", "", "", 0);
  }
}

}  // namespace zv
