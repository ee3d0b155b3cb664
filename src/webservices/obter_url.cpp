/*
 * Resolves the web service address of a CT-e call. The emission form picks an authority: the
 * state's own, SVRS, SP, or none. The environment picks the host from the host table, and the
 * service picks the path appended to it. The registry query uses a host of its own and a path per
 * environment. An empty result means no address: no authority, no host in the table, or no path.
 */
#include "webservices/obter_url.h"

#include "document/auxiliar.h"
#include "document/tabela_hosts.h"

namespace zv {

namespace {

// One row per authority. Paths are appended to the host table's base exactly as written.
struct Autorizador {
  const char* host;  // name in the host table
  const char* recepcao;
  const char* consulta;
  const char* status;
  const char* evento;
  // The registry query lives on other hosts; nullptr where the authority offers none.
  const char* hostCadastro;
  const char* cadastroProducao;
  const char* cadastroHomologacao;
};

// MS has no production registry path, so a production registry lookup gives empty, while
// homologation uses the CadastroMS host.
constexpr Autorizador kMS = {"MS",
                             "/ws/CTeRecepcaoSincV4",
                             "/ws/CTeConsultaV4",
                             "/ws/CTeStatusServicoV4",
                             "/ws/CTeRecepcaoEventoV4",
                             "CadastroMS",
                             nullptr,
                             "/cteWEB/CadConsultaCadastro.asmx"};
// MT offers no registry query at all.
constexpr Autorizador kMT = {"MT",
                             "/ctews2/services/CTeRecepcaoSincV4",
                             "/ctews2/services/CTeConsultaV4",
                             "/ctews2/services/CTeStatusServicoV4",
                             "/ctews2/services/CTeRecepcaoEventoV4",
                             nullptr,
                             nullptr,
                             nullptr};
// MG's registry query is served through the host the table names CadastroMT.
constexpr Autorizador kMG = {"MG",
                             "/cte/services/CTeRecepcaoSincV4",
                             "/cte/services/CTeConsultaV4",
                             "/cte/services/CTeStatusServicoV4",
                             "/cte/services/CTeRecepcaoEventoV4",
                             "CadastroMT",
                             "/ctews/services/cadConsultaCadastro",
                             "/ctews/services/cadConsultaCadastro"};
// PR offers no registry query.
constexpr Autorizador kPR = {"PR",
                             "/cte4/CTeRecepcaoSincV4",
                             "/cte4/CTeConsultaV4",
                             "/cte4/CTeStatusServicoV4",
                             "/cte4/CTeRecepcaoEventoV4",
                             nullptr,
                             nullptr,
                             nullptr};
// SP offers no registry query.
constexpr Autorizador kSP = {"SP",
                             "/CTeWS/WS/CTeRecepcaoSincV4.asmx",
                             "/CTeWS/WS/CTeConsultaV4.asmx",
                             "/CTeWS/WS/CTeStatusServicoV4.asmx",
                             "/CTeWS/WS/CTeRecepcaoEventoV4.asmx",
                             nullptr,
                             nullptr,
                             nullptr};
// The fallback for every state not listed in AutorizadorDoEstado.
constexpr Autorizador kSVRS = {"SVRS",
                               "/ws/CTeRecepcaoSincV4/CTeRecepcaoSincV4.asmx",
                               "/ws/CTeConsultaV4/CTeConsultaV4.asmx",
                               "/ws/CTeStatusServicoV4/CTeStatusServicoV4.asmx",
                               "/ws/CTeRecepcaoEventoV4/CTeRecepcaoEventoV4.asmx",
                               "CadastroRS",
                               "/ws/CadConsultaCadastro/CadConsultaCadastro.asmx",
                               "/ws/CadConsultaCadastro/CadConsultaCadastro.asmx"};

const Autorizador* AutorizadorDoEstado(int cUF) {
  // IBGE codes 31 MG, 35 SP, 41 PR, 50 MS and 51 MT have their own authority. Every other code, an
  // invalid one included, goes to SVRS.
  switch (cUF) {
    case 31:
      return &kMG;
    case 35:
      return &kSP;
    case 41:
      return &kPR;
    case 50:
      return &kMS;
    case 51:
      return &kMT;
    default:
      return &kSVRS;
  }
}

const Autorizador* AutorizadorPara(int cUF, int formaEmissaoCodigo) {
  // Forms 1 and 4 follow the state. Form 7 always goes to SVRS and form 8 always to SP, whatever
  // the state. Any other form gives nullptr, which ObterURL turns into an empty address.
  switch (formaEmissaoCodigo) {
    case 1:
    case 4:  // a CT-e issued in EPEC is authorised by the state's own authority
      return AutorizadorDoEstado(cUF);
    case 7:
      return &kSVRS;
    case 8:
      return &kSP;
    default:  // the paper contingency has no web service
      return nullptr;
  }
}

std::string Endereco(const std::string& host, const char* caminho) {
  // An empty host means the table has no entry, and a null path means the authority offers no such
  // service; either way the address is empty.
  if (host.empty() || caminho == nullptr) return {};
  return host + caminho;
}

}  // namespace

namespace CTeUtil {

std::string ObterURL(const TabelaHosts& hosts, int cUF, int ambienteCodigo, int formaEmissaoCodigo,
                     TServicoCTe servico) {
  const Autorizador* a = AutorizadorPara(cUF, formaEmissaoCodigo);
  if (!a) return {};
  // Any code other than 1, such as 2 or 0, is treated as homologation.
  const bool producao = ambienteCodigo == 1;
  const TpcnTipoAmbiente ambiente = Escolher(producao, taProducao, taHomologacao);
  switch (servico) {
    case scRecepcao:
      return Endereco(hosts.Autorizador(a->host, ambiente), a->recepcao);
    case scConsulta:
      return Endereco(hosts.Autorizador(a->host, ambiente), a->consulta);
    case scStatusServico:
      return Endereco(hosts.Autorizador(a->host, ambiente), a->status);
    case scRecepcaoEvento:
      return Endereco(hosts.Autorizador(a->host, ambiente), a->evento);
    case scConsultaCadastro:
      // For example, cUF 31, form 1, production gives the CadastroMT host followed by
      // "/ctews/services/cadConsultaCadastro".
      if (!a->hostCadastro) return {};
      return Endereco(hosts.Autorizador(a->hostCadastro, ambiente),
                      producao ? a->cadastroProducao : a->cadastroHomologacao);
  }
  // Reached only by a servico value outside the listed cases.
  return {};
}

std::string ObterURL(int cUF, int ambienteCodigo, int formaEmissaoCodigo, TServicoCTe servico) {
  // Uses the process-wide host table, so results follow whatever that table holds at call time.
  return ObterURL(TabelaHosts::DoProcesso(), cUF, ambienteCodigo, formaEmissaoCodigo, servico);
}

}  // namespace CTeUtil

}  // namespace zv
