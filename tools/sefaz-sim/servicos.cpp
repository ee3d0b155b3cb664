/*
 * Maps HTTP request paths to a service and the state code of the authority served there, and
 * describes each service's SOAP shape: WSDL namespace, operation, and data and result element
 * names. DestinoDoCaminho resolves an incoming path. The other functions look up a Servico or a
 * name in a constant table by linear scan. Unknown inputs give empty strings, Servico::Nenhum or a
 * default Destino. Only the registry query uses SOAP 1.1.
 */
#include "servicos.h"

#include <array>

namespace zv::sim {

namespace {

// One route: an exact request path, the service it reaches and the two-digit state code answered
// there.
struct Rota {
  std::string_view caminho;
  Servico servico;
  std::string_view cUF;
};

// The paths of every authoriser (MS, MT, MG, PR, SP, SVRS) and of the registry hosts (MS, MT,
// Rio Grande do Sul).
constexpr std::array<Rota, 27> kRotas = {{
    {"/ws/CTeRecepcaoSincV4", Servico::Recepcao, "50"},
    {"/ws/CTeConsultaV4", Servico::Consulta, "50"},
    {"/ws/CTeStatusServicoV4", Servico::Status, "50"},
    {"/ws/CTeRecepcaoEventoV4", Servico::Evento, "50"},
    {"/ctews2/services/CTeRecepcaoSincV4", Servico::Recepcao, "51"},
    {"/ctews2/services/CTeConsultaV4", Servico::Consulta, "51"},
    {"/ctews2/services/CTeStatusServicoV4", Servico::Status, "51"},
    {"/ctews2/services/CTeRecepcaoEventoV4", Servico::Evento, "51"},
    {"/cte/services/CTeRecepcaoSincV4", Servico::Recepcao, "31"},
    {"/cte/services/CTeConsultaV4", Servico::Consulta, "31"},
    {"/cte/services/CTeStatusServicoV4", Servico::Status, "31"},
    {"/cte/services/CTeRecepcaoEventoV4", Servico::Evento, "31"},
    {"/cte4/CTeRecepcaoSincV4", Servico::Recepcao, "41"},
    {"/cte4/CTeConsultaV4", Servico::Consulta, "41"},
    {"/cte4/CTeStatusServicoV4", Servico::Status, "41"},
    {"/cte4/CTeRecepcaoEventoV4", Servico::Evento, "41"},
    {"/CTeWS/WS/CTeRecepcaoSincV4.asmx", Servico::Recepcao, "35"},
    {"/CTeWS/WS/CTeConsultaV4.asmx", Servico::Consulta, "35"},
    {"/CTeWS/WS/CTeStatusServicoV4.asmx", Servico::Status, "35"},
    {"/CTeWS/WS/CTeRecepcaoEventoV4.asmx", Servico::Evento, "35"},
    {"/ws/CTeRecepcaoSincV4/CTeRecepcaoSincV4.asmx", Servico::Recepcao, "43"},
    {"/ws/CTeConsultaV4/CTeConsultaV4.asmx", Servico::Consulta, "43"},
    {"/ws/CTeStatusServicoV4/CTeStatusServicoV4.asmx", Servico::Status, "43"},
    {"/ws/CTeRecepcaoEventoV4/CTeRecepcaoEventoV4.asmx", Servico::Evento, "43"},
    {"/cteWEB/CadConsultaCadastro.asmx", Servico::Cadastro, "50"},
    {"/ctews/services/cadConsultaCadastro", Servico::Cadastro, "51"},
    {"/ws/CadConsultaCadastro/CadConsultaCadastro.asmx", Servico::Cadastro, "43"},
}};

// The SOAP shape of one service, keyed by Servico and, for ServicoDoNome, by nome.
struct Descricao {
  Servico servico;
  std::string_view nome;
  std::string_view namespaceWsdl;
  std::string_view operacao;
  std::string_view elementoDados;
  std::string_view elementoResultado;
};

// Cadastro differs from the CT-e services: its namespace is under nfe, and its data element is
// consultaCadastro rather than cteDadosMsg.
constexpr std::array<Descricao, 5> kDescricoes = {{
    {Servico::Status, "status", "http://www.portalfiscal.inf.br/cte/wsdl/CTeStatusServicoV4",
     "cteStatusServicoCT", "cteDadosMsg", "cteStatusServicoCTResult"},
    {Servico::Recepcao, "recepcao", "http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoSincV4",
     "cteRecepcao", "cteDadosMsg", "cteRecepcaoResult"},
    {Servico::Consulta, "consulta", "http://www.portalfiscal.inf.br/cte/wsdl/CTeConsultaV4",
     "cteConsultaCT", "cteDadosMsg", "cteConsultaCTResult"},
    {Servico::Evento, "evento", "http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoEventoV4",
     "cteRecepcaoEvento", "cteDadosMsg", "cteRecepcaoEventoResult"},
    {Servico::Cadastro, "cadastro", "http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro",
     "consultaCadastro", "consultaCadastro", "consultaCadastroResult"},
}};

// Returns nullptr for services without a description, such as Servico::Nenhum.
const Descricao* Descrever(Servico servico) {
  for (const Descricao& d : kDescricoes) {
    if (d.servico == servico) return &d;
  }
  return nullptr;
}

// The pointer to member picks the field; for example, Campo(Servico::Status, &Descricao::nome)
// gives "status".
std::string Campo(Servico servico, std::string_view Descricao::*campo) {
  const Descricao* d = Descrever(servico);
  return d ? std::string(d->*campo) : std::string();
}

}  // namespace

Destino DestinoDoCaminho(std::string_view caminho) {
  for (const Rota& r : kRotas) {
    // Paths match exactly and case-sensitively; for example, "/cte4/CTeConsultaV4" gives Consulta
    // with "41".
    if (r.caminho == caminho) return {r.servico, std::string(r.cUF)};
  }
  // An unknown path yields a default-constructed Destino.
  return {};
}

std::string NomeDoServico(Servico servico) {
  return Campo(servico, &Descricao::nome);
}

// The reverse of NomeDoServico; for example, "evento" gives Servico::Evento.
Servico ServicoDoNome(std::string_view nome) {
  for (const Descricao& d : kDescricoes) {
    if (d.nome == nome) return d.servico;
  }
  return Servico::Nenhum;
}

std::string NamespaceDoServico(Servico servico) {
  return Campo(servico, &Descricao::namespaceWsdl);
}

std::string ElementoDados(Servico servico) {
  return Campo(servico, &Descricao::elementoDados);
}

std::string AcaoSoap(Servico servico) {
  const Descricao* d = Descrever(servico);
  // The action is the WSDL namespace, "/", and the operation; for Status it ends in
  // "/cteStatusServicoCT".
  return d ? std::string(d->namespaceWsdl) + "/" + std::string(d->operacao) : std::string();
}

std::string ElementoResultado(Servico servico) {
  return Campo(servico, &Descricao::elementoResultado);
}

// Matches the envelope versions described for EnvelopeResposta and EnvelopeFalha.
bool UsaSoap11(Servico servico) {
  return servico == Servico::Cadastro;
}

}  // namespace zv::sim
