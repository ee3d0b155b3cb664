#include "webservices/evento_ws.h"

#include "platform/formatacao.h"
#include "platform/texto.h"
#include "webservices/envelope_soap.h"
#include "webservices/namespaces_fiscais.h"
#include "webservices/parte_de_nome.h"

namespace zv {

namespace {

constexpr TServicoSoap kEvento = {
    .status = TStatusWS::swEvento,
    .endereco = scRecepcaoEvento,
    .envelope = teSoap12,
    .declaracao = kDeclaracaoUTF8,
    .caminhoNamespace = "/cte/wsdl/CTeRecepcaoEventoV4",
    .caminhoAcao = "/cte/wsdl/CTeRecepcaoEventoV4/cteRecepcaoEvento",
    .elementoResultado = "cteRecepcaoEventoResult",
    .resultadoEntreTags = true,
    .prefixoErro = "Erro ao executar WebService nfeRecepcaoEvento: ",
};

constexpr std::string_view kDeclaracaoISO = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
constexpr int kRegistrado = 135;

std::string SemDeclaracoes(std::string texto) {
  for (std::string_view d :
       {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\"?>"})
    texto = SubstituirTodos(texto, d, "");
  return texto;
}

std::string MontarProc(const std::string& xmlAssinado, const std::string& resposta) {
  TLeitor leitor;
  leitor.Arquivo = xmlAssinado;
  const std::string evento = leitor.ExtrairGrupo(1, "eventoCTe") + "</eventoCTe>";
  leitor.Arquivo = resposta;
  const std::string retorno =
      SubstituirTodos(leitor.ExtrairGrupo(1, "infEvento") + "</infEvento>", kDeclaracaoUTF8, "");
  // Both carry the event layout's version: the processed event's schema accepts no other.
  return "<procEventoCTe xmlns=\"" + std::string(kNamespaceCTe) + "\" versao=\"4.00\">" + evento +
         "<retEventoCTe versao=\"4.00\">" + retorno + "</retEventoCTe></procEventoCTe>";
}

}  // namespace

TEventoWS::TEventoWS(IComponenteWS& componente, const std::string& chave, int nSeq,
                     std::unique_ptr<TEvento> evento)
    : TWebServicesBase(componente), chCTe(chave), nSeqEvento(nSeq), Evento(std::move(evento)) {}

const TServicoSoap* TEventoWS::Servico() const {
  return &kEvento;
}

void TEventoWS::MontarMensagem() {
  FDadosMsg = SemDeclaracoes(XmlEvento);
}

void TEventoWS::LerResposta() {
  // The answer is kept as the program holds it, in UTF-8: its file must say so.
  if (ComecaCom(FRetWS, kDeclaracaoISO))
    FRetWS = std::string(kDeclaracaoUTF8) + FRetWS.substr(kDeclaracaoISO.size());
  EventoRetorno = std::make_unique<TEventoRetorno>();
  EventoRetorno->Leitor.Arquivo = FRetWS;
  EventoRetorno->InterpretarXml();
  FMsg = EventoRetorno->xMotivo;
}

bool TEventoWS::Processar() {
  TWebServicesBase::Processar();
  Executar();
  const bool registrado = EventoRetorno->cStat == kRegistrado;
  SalvarResposta(registrado);
  return registrado;
}

void TEventoWS::SalvarResposta(bool registrado) {
  try {
    const std::string nome = ParteDeNomeArquivo(chCTe, "A chave") + "-" +
                             std::to_string(EventoRetorno->nSeqEvento) + "-eventoCTe.xml";
    EventoRetorno->NomeArqXML = nome;
    if (registrado && FConfiguracoes.Salvar()) {
      FConfiguracoes.SalvarArquivoXml(nome, FRetWS);
      EventoRetorno->NomeArqXML = IncluirBarraFinal(FConfiguracoes.PathSalvarXML()) + nome;
    } else {
      FConfiguracoes.SalvarArquivo(nome, FRetWS);
      EventoRetorno->NomeArqXML = IncluirBarraFinal(FConfiguracoes.PathSalvar()) + nome;
    }
  } catch (...) {
    // The outcome stands without its file; NomeArqXML then names no folder.
  }
}

std::string TEventoWS::MontarProcEvento(const std::string& xmlAssinado,
                                        const std::string& resposta) const {
  return MontarProc(xmlAssinado, resposta);
}

std::string ProcEventoDaSituacao(const std::string& respostaSituacao, std::string_view tpEvento) {
  TLeitor leitor;
  leitor.Arquivo = respostaSituacao;
  for (int i = 1;; ++i) {
    const std::string proc = leitor.ExtrairGrupo(1, "procEventoCTe", i);
    if (proc.empty()) return {};
    if (leitor.LerCampo(tcTexto, "tpEvento").Texto() != tpEvento) continue;
    const std::string retorno = leitor.ExtrairGrupo(2, "retEventoCTe");
    if (retorno.empty()) continue;
    return MontarProc(proc, retorno);
  }
}

bool TEventoCancelamento::Processar() {
  try {
    return TEventoWS::Processar();
  } catch (...) {
    return false;
  }
}

}  // namespace zv
