#pragma once
// The address of each web service: the authoriser that serves the state under the emission
// form, its host for the environment (host table, overridable by webservices.ini) and the
// service's path.
#include <string>

namespace zv {

class TabelaHosts;

enum TServicoCTe {
  scRecepcao,          // synchronous CT-e reception
  scConsulta,          // situation query
  scStatusServico,     // service status
  scConsultaCadastro,  // taxpayer registry query
  scRecepcaoEvento,    // event reception
};

namespace CTeUtil {

// Empty when no address exists (emission forms 4 and 5, registry queries the authoriser does not
// offer). Environment code 1 is production, any other homologation. Never raises.
std::string ObterURL(int cUF, int ambienteCodigo, int formaEmissaoCodigo, TServicoCTe servico);
// The same against a given host table instead of the process's one.
std::string ObterURL(const TabelaHosts& hosts, int cUF, int ambienteCodigo, int formaEmissaoCodigo,
                     TServicoCTe servico);

}  // namespace CTeUtil

}  // namespace zv
