// "/PENDENTES": every CT-e of the journal that still waits for a final answer, settled by a
// situation query at the authority its emission form names, one result line each.
#include <ctime>

#include "app/contingencia.h"
#include "app/epec.h"
#include "app/evento_comum.h"
#include "app/fluxos.h"
#include "app/linha_log.h"
#include "app/pendentes_emissao.h"
#include "app/resultado.h"
#include "document/auxiliar.h"
#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/formatacao.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"
#include "webservices/proc_cte.h"

namespace zv {

namespace {

constexpr int kAutorizado = 100;
constexpr int kCancelado = 101;
constexpr int kNaoConsta = 217;
constexpr int kEPECNaoEncontrado = 641;
constexpr std::time_t kPrazoHoras = 168;
constexpr std::time_t kAvisoHoras = 24;

struct TLinhaPendente {
  std::string chave, mensagem, protocolo;
};

std::string SemResposta(const std::exception& e) {
  return "PENDENTE: sem resposta da SEFAZ (" +
         SubstituirTodos(SubstituirTodos(e.what(), "\r", " "), "\n", " ") +
         "); execute /PENDENTES de novo quando ela voltar";
}

// The 168 hours the rules give a CT-e issued in contingency, or a pending return, to reach the
// state's authority.
std::string AvisoDePrazo(const TRegistroPendente& r, std::time_t agora) {
  if (r.enviadoEm <= 0) return {};
  const std::time_t horas = (agora - r.enviadoEm) / 3600;
  if (horas >= kPrazoHoras)
    return "prazo de 168 horas vencido há " + std::to_string(horas - kPrazoHoras) + " h";
  if (horas >= kPrazoHoras - kAvisoHoras)
    return "prazo de 168 horas vence em " + std::to_string(kPrazoHoras - horas) + " h";
  return {};
}

void GuardarAutorizado(TExecucao& ex, const TRegistroPendente& r, const TInfProt& protocolo) {
  const TGeralConf& geral = ex.componente->Configuracoes.Geral;
  if (ArquivoExiste(geral.PathSalvarXML + r.chave + "-cte.xml")) return;
  std::string assinado;
  if (!TentarLerArquivo(IncluirBarraFinal(geral.PathSalvar()) + r.chave + "-ass.xml", assinado))
    throw Erro("autorizado, mas o CT-e assinado " + r.chave +
               "-ass.xml não está na pasta PathSalvar: o XML autorizado não pôde ser gravado");
  assinado = SubstituirTodos(assinado, "\r\n", "\n");
  if (!GravarProcessado("CTe" + r.chave, assinado, protocolo,
                        ex.componente->Configuracoes.WebServices.AmbienteCodigo(),
                        geral.PathSalvarXML))
    throw Erro("autorizado, mas não foi possível gravar " + r.chave + "-cte.xml em " +
               geral.PathSalvarXML);
}

TLinhaPendente Resolver(TExecucao& ex, const TDiarioPendentes& diario, const TRegistroPendente& r) {
  TLinhaPendente linha{r.chave, "", ""};
  TZevuCTe& cte = *ex.componente;
  cte.Configuracoes.Geral.SetFormaEmissao(FormaDaChave(r.chave));
  TCTeConsulta& consulta = *cte.WebServices->Consulta;
  consulta.chCTe = r.chave;
  try {
    consulta.Processar();
  } catch (const std::exception& e) {
    linha.mensagem = SemResposta(e);
    return linha;
  }
  const std::string retorno = MontarRetorno(std::to_string(consulta.cStat), consulta.xMotivo);
  if (consulta.cStat == kAutorizado || consulta.cStat == kCancelado) {
    if (consulta.cStat == kAutorizado) {
      const TInfProt protocolo =
          consulta.RetConsSitCTe ? consulta.RetConsSitCTe->infProt : TInfProt{};
      try {
        GuardarAutorizado(ex, r, protocolo);
      } catch (const std::exception& e) {
        linha.mensagem = retorno + "^pPENDENTE: " + e.what();
        return linha;
      }
    }
    linha.protocolo = consulta.Protocolo;
    linha.mensagem = retorno;
    if (consulta.cStat == kAutorizado && !r.substituto.empty())
      linha.mensagem += "^pATENÇÃO: o mesmo frete foi emitido depois em contingência (chave " +
                        r.substituto + "): cancele este CT-e";
    diario.Remover(r.chave);
    return linha;
  }
  if (consulta.cStat == kNaoConsta) {
    linha.mensagem = retorno + "^pnão recebido pela SEFAZ: nada foi autorizado com esta chave";
    diario.Remover(r.chave);
    return linha;
  }
  linha.mensagem = "PENDENTE: " + retorno;
  return linha;
}

// The EPEC of a CT-e whose EPEC may never have reached the SVC (sent without an answer, or the
// program killed on the way) registered at the SVC of its state; a duplicate says it stands.
// False, with the reason in `motivo`, when it was not registered.
bool RegistrarEPECDeNovo(TExecucao& ex, const TRegistroPendente& r, const std::string& assinado,
                         std::string& motivo) {
  const std::string uf = SiglaDaUF(TextoParaInteiroDef(r.chave.substr(0, 2), 0));
  TResultado notas(ex, "PENDENTES", false);  // what follows a registration stays out of the line
  try {
    return RegistrarEPEC(ex, r.chave, assinado, SvcDoEstado(uf, ex.Contingencia.SVC), motivo,
                         notas) != nullptr;
  } catch (const std::exception& e) {
    motivo = e.what();
    return false;
  }
}

// A CT-e issued in EPEC goes to the state's authority as it was signed and printed. 641 (its
// EPEC not seen there) has the EPEC registered again and the CT-e sent once more; if the
// authority still does not see it, the CT-e stays pending. Any other refusal is final.
TLinhaPendente TransmitirEPEC(TExecucao& ex, const TDiarioPendentes& diario,
                              const TRegistroPendente& r) {
  TLinhaPendente linha{r.chave, "", ""};
  TZevuCTe& cte = *ex.componente;
  const std::string arquivo =
      IncluirBarraFinal(cte.Configuracoes.Geral.PathSalvar()) + r.chave + "-ass.xml";
  std::string assinado;
  if (!TentarLerArquivo(arquivo, assinado))
    throw Erro("CT-e em EPEC sem o arquivo assinado " + arquivo + ": não pode ser transmitido");
  assinado = SubstituirTodos(assinado, "\r\n", "\n");
  cte.Conhecimentos.Clear();
  cte.Conhecimentos.CarregarArquivo(arquivo);
  Conhecimento& item = cte.Conhecimentos.Items(0);
  if (item.Chave() != r.chave)
    throw Erro("o arquivo " + arquivo + " não é o CT-e desta chave: não pode ser transmitido");
  item.CTe.XMLAssinado = assinado;
  item.SetXML(assinado);
  for (bool epecDeNovo = false;; epecDeNovo = true) {
    DirecionarAoAutorizadorDaChave(ex, r.chave);
    try {
      cte.WebServices->Enviar(item.CTe.Ide.nCT);
      break;
    } catch (const ErroAutoridade& e) {
      const std::string retorno = MontarRetorno(std::to_string(e.cStat()), e.what());
      if (e.cStat() != kEPECNaoEncontrado) {
        linha.mensagem = "ERRO: " + retorno +
                         "^pCT-e em EPEC recusado pela SEFAZ autorizadora: o EPEC desta chave "
                         "continua registrado; corrija e transmita este número (tpEmis 4, mesmos "
                         "valores, tomador, modal e UF do EPEC) dentro das 168 horas";
        diario.Remover(r.chave);
        return linha;
      }
      std::string motivo;
      if (!epecDeNovo && RegistrarEPECDeNovo(ex, r, assinado, motivo)) continue;
      linha.mensagem = "PENDENTE: " + retorno +
                       (motivo.empty() ? "" : "^pEPEC não registrado na SVC: " + motivo);
      return linha;
    } catch (const std::exception& e) {
      linha.mensagem = SemResposta(e);
      return linha;
    }
  }
  const TCTeRecepcao& recepcao = *cte.WebServices->Recepcao;
  try {
    GuardarAutorizado(ex, r, recepcao.ProtocoloAutorizacao);
  } catch (const std::exception& e) {
    linha.mensagem =
        MontarRetorno(std::to_string(recepcao.cStat), recepcao.xMotivo) + "^pPENDENTE: " + e.what();
    return linha;
  }
  linha.mensagem = MontarRetorno(std::to_string(recepcao.cStat), recepcao.xMotivo);
  linha.protocolo = recepcao.Protocolo;
  diario.Remover(r.chave);
  return linha;
}

}  // namespace

void ExecutarPendentes(TExecucao& ex) {
  const TDiarioPendentes diario = DiarioDaExecucao(ex);
  const std::vector<TRegistroPendente> registros = diario.Listar();
  if (registros.empty()) {
    GravarResultadoELog(ex, "PENDENTES", "", "OK -Nenhum CT-e pendente");
    return;
  }
  const std::time_t agora = std::time(nullptr);
  bool primeira = true;
  for (const TRegistroPendente& r : registros) {
    TLinhaPendente linha;
    try {
      linha = r.situacao == kSituacaoEPEC ? TransmitirEPEC(ex, diario, r) : Resolver(ex, diario, r);
    } catch (const std::exception& e) {
      linha = {r.chave, std::string("PENDENTE: ") + e.what(), ""};
    }
    if (ComecaCom(linha.mensagem, "PENDENTE")) {
      const std::string prazo = AvisoDePrazo(r, agora);
      if (!prazo.empty()) linha.mensagem += "^pATENÇÃO: " + prazo;
    }
    const ColunasLinhaLog c{"PENDENTES", linha.chave, linha.mensagem, "", linha.protocolo, "",
                            "",          ""};
    // One line per CT-e: the first rewrites the result file, the others follow it.
    GravarLinhaLog(ex.ArquivoSaida, c.operacao, c.chave, c.mensagem, "", c.protocolo, "",
                   primeira ? 0 : 1);
    if (ex.ArquivoLog != ex.ArquivoSaida)
      GravarLinhaLog(ex.ArquivoLog, c.operacao, c.chave, c.mensagem, "", c.protocolo, "", 1);
    primeira = false;
  }
}

}  // namespace zv
