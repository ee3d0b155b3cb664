#include "webservices/obter_url.h"

#include <gtest/gtest.h>

#include <ostream>

#include "document/tabela_hosts.h"
#include "platform/arquivo_ini.h"

namespace {

using zv::TabelaHosts;
using zv::CTeUtil::ObterURL;

// Hosts distinct per authoriser and environment, so that each address shows where it came from.
TabelaHosts HostsDeTeste() {
  // Every section has a Producao and a Homologacao host except [CadastroMS], which lists only
  // Homologacao; the registry table below expects no MS production address.
  zv::TArquivoIni ini;
  ini.CarregarTexto(
      "[SVRS]\nProducao=https://p.svrs\nHomologacao=https://h.svrs\n"
      "[MS]\nProducao=https://p.ms\nHomologacao=https://h.ms\n"
      "[MT]\nProducao=https://p.mt\nHomologacao=https://h.mt\n"
      "[MG]\nProducao=https://p.mg\nHomologacao=https://h.mg\n"
      "[PR]\nProducao=https://p.pr\nHomologacao=https://h.pr\n"
      "[SP]\nProducao=https://p.sp\nHomologacao=https://h.sp\n"
      "[CadastroRS]\nProducao=https://p.cadrs\nHomologacao=https://h.cadrs\n"
      "[CadastroMT]\nProducao=https://p.cadmt\nHomologacao=https://h.cadmt\n"
      "[CadastroMS]\nHomologacao=https://h.cadms\n");
  // A default-constructed table already holds the built-in hosts (see HostsEmbutidosReais);
  // AplicarIni overrides them, as the p./h. hosts in every expected address show.
  TabelaHosts hosts;
  hosts.AplicarIni(ini);
  return hosts;
}

// uf, ambiente and forma go to ObterURL unchanged; esperado is the full address, or "" when that
// combination has none.
struct CasoURL {
  int uf, ambiente, forma;
  zv::TServicoCTe servico;
  const char* esperado;
};

// gtest finds this PrintTo by argument-dependent lookup, so a failing row is reported by its
// inputs instead of as raw bytes.
void PrintTo(const CasoURL& c, std::ostream* os) {
  *os << "UF " << c.uf << ", ambiente " << c.ambiente << ", forma " << c.forma << ", servico "
      << c.servico;
}

class ObterURLTabela : public ::testing::TestWithParam<CasoURL> {};

// Each row builds its own host table, so no row depends on state left by another.
TEST_P(ObterURLTabela, EnderecoDoAutorizador) {
  const CasoURL& c = GetParam();
  EXPECT_EQ(ObterURL(HostsDeTeste(), c.uf, c.ambiente, c.forma, c.servico), c.esperado);
}

// The path depends on the authoriser: UF 51 adds /ctews2/services/ with no .asmx, UF 35 adds
// /CTeWS/WS/ with .asmx, and UF 43, 33 and 42 all go to the svrs host with
// /ws/<service>/<service>.asmx. Environment 1 picks the p. host and 2 the h. one.
INSTANTIATE_TEST_SUITE_P(
    Caminhos, ObterURLTabela,
    ::testing::Values(
        // Every path of every authoriser, production and homologation.
        CasoURL{50, 1, 1, zv::scRecepcao, "https://p.ms/ws/CTeRecepcaoSincV4"},
        CasoURL{50, 2, 1, zv::scConsulta, "https://h.ms/ws/CTeConsultaV4"},
        CasoURL{50, 1, 1, zv::scStatusServico, "https://p.ms/ws/CTeStatusServicoV4"},
        CasoURL{50, 2, 1, zv::scRecepcaoEvento, "https://h.ms/ws/CTeRecepcaoEventoV4"},
        CasoURL{51, 1, 1, zv::scRecepcao, "https://p.mt/ctews2/services/CTeRecepcaoSincV4"},
        CasoURL{51, 2, 1, zv::scConsulta, "https://h.mt/ctews2/services/CTeConsultaV4"},
        CasoURL{51, 1, 1, zv::scStatusServico, "https://p.mt/ctews2/services/CTeStatusServicoV4"},
        CasoURL{51, 2, 1, zv::scRecepcaoEvento, "https://h.mt/ctews2/services/CTeRecepcaoEventoV4"},
        CasoURL{31, 1, 1, zv::scRecepcao, "https://p.mg/cte/services/CTeRecepcaoSincV4"},
        CasoURL{31, 1, 1, zv::scConsulta, "https://p.mg/cte/services/CTeConsultaV4"},
        CasoURL{31, 2, 1, zv::scStatusServico, "https://h.mg/cte/services/CTeStatusServicoV4"},
        CasoURL{31, 2, 1, zv::scRecepcaoEvento, "https://h.mg/cte/services/CTeRecepcaoEventoV4"},
        CasoURL{41, 1, 1, zv::scRecepcao, "https://p.pr/cte4/CTeRecepcaoSincV4"},
        CasoURL{41, 2, 1, zv::scConsulta, "https://h.pr/cte4/CTeConsultaV4"},
        CasoURL{41, 1, 1, zv::scStatusServico, "https://p.pr/cte4/CTeStatusServicoV4"},
        CasoURL{41, 2, 1, zv::scRecepcaoEvento, "https://h.pr/cte4/CTeRecepcaoEventoV4"},
        CasoURL{35, 1, 1, zv::scRecepcao, "https://p.sp/CTeWS/WS/CTeRecepcaoSincV4.asmx"},
        CasoURL{35, 2, 1, zv::scConsulta, "https://h.sp/CTeWS/WS/CTeConsultaV4.asmx"},
        CasoURL{35, 1, 1, zv::scStatusServico, "https://p.sp/CTeWS/WS/CTeStatusServicoV4.asmx"},
        CasoURL{35, 2, 1, zv::scRecepcaoEvento, "https://h.sp/CTeWS/WS/CTeRecepcaoEventoV4.asmx"},
        CasoURL{43, 1, 1, zv::scRecepcao,
                "https://p.svrs/ws/CTeRecepcaoSincV4/CTeRecepcaoSincV4.asmx"},
        CasoURL{43, 2, 1, zv::scConsulta, "https://h.svrs/ws/CTeConsultaV4/CTeConsultaV4.asmx"},
        CasoURL{33, 1, 1, zv::scStatusServico,
                "https://p.svrs/ws/CTeStatusServicoV4/CTeStatusServicoV4.asmx"},
        CasoURL{42, 2, 1, zv::scRecepcaoEvento,
                "https://h.svrs/ws/CTeRecepcaoEventoV4/CTeRecepcaoEventoV4.asmx"}));

// Traced through the rows: forma 7 sends UF 50 and 35 to the svrs host, forma 8 sends UF 50 and 43
// to the sp host, forma 4 keeps each state's own authoriser, and forma 5 and forma 0 return "" for
// every service tried.
INSTANTIATE_TEST_SUITE_P(
    FormaDeEmissao, ObterURLTabela,
    ::testing::Values(
        // SVC-RS and SVC-SP take every state; a CT-e issued in EPEC goes to the state's own
        // authority; the paper contingency has no address at all.
        CasoURL{50, 1, 7, zv::scStatusServico,
                "https://p.svrs/ws/CTeStatusServicoV4/CTeStatusServicoV4.asmx"},
        CasoURL{35, 2, 7, zv::scRecepcao,
                "https://h.svrs/ws/CTeRecepcaoSincV4/CTeRecepcaoSincV4.asmx"},
        CasoURL{50, 1, 8, zv::scStatusServico, "https://p.sp/CTeWS/WS/CTeStatusServicoV4.asmx"},
        CasoURL{43, 2, 8, zv::scConsulta, "https://h.sp/CTeWS/WS/CTeConsultaV4.asmx"},
        CasoURL{35, 1, 5, zv::scStatusServico, ""}, CasoURL{35, 2, 5, zv::scRecepcao, ""},
        CasoURL{43, 2, 5, zv::scConsulta, ""}, CasoURL{43, 2, 5, zv::scRecepcaoEvento, ""},
        CasoURL{43, 2, 5, zv::scConsultaCadastro, ""},
        CasoURL{43, 1, 4, zv::scRecepcao,
                "https://p.svrs/ws/CTeRecepcaoSincV4/CTeRecepcaoSincV4.asmx"},
        CasoURL{35, 2, 4, zv::scRecepcaoEvento, "https://h.sp/CTeWS/WS/CTeRecepcaoEventoV4.asmx"},
        CasoURL{43, 1, 0, zv::scStatusServico, ""},
        // Any environment code other than 1 is homologation.
        CasoURL{31, 3, 1, zv::scStatusServico, "https://h.mg/cte/services/CTeStatusServicoV4"}));

// The registry query uses the Cadastro* sections and their own paths: UF 31 goes to the CadastroMT
// host, UF 43 and 29 to CadastroRS, and MS only in homologation. UF 51, UF 41 in homologation and
// UF 35 get "", and forma 8 still gives UF 35 nothing, while forma 7 sends UF 50 to CadastroRS.
INSTANTIATE_TEST_SUITE_P(
    Cadastro, ObterURLTabela,
    ::testing::Values(CasoURL{50, 1, 1, zv::scConsultaCadastro, ""},
                      CasoURL{50, 2, 1, zv::scConsultaCadastro,
                              "https://h.cadms/cteWEB/CadConsultaCadastro.asmx"},
                      CasoURL{51, 1, 1, zv::scConsultaCadastro, ""},
                      CasoURL{51, 2, 1, zv::scConsultaCadastro, ""},
                      CasoURL{31, 1, 1, zv::scConsultaCadastro,
                              "https://p.cadmt/ctews/services/cadConsultaCadastro"},
                      CasoURL{31, 2, 1, zv::scConsultaCadastro,
                              "https://h.cadmt/ctews/services/cadConsultaCadastro"},
                      CasoURL{41, 2, 1, zv::scConsultaCadastro, ""},
                      CasoURL{35, 1, 1, zv::scConsultaCadastro, ""},
                      CasoURL{35, 2, 8, zv::scConsultaCadastro, ""},
                      CasoURL{43, 1, 1, zv::scConsultaCadastro,
                              "https://p.cadrs/ws/CadConsultaCadastro/CadConsultaCadastro.asmx"},
                      CasoURL{29, 2, 1, zv::scConsultaCadastro,
                              "https://h.cadrs/ws/CadConsultaCadastro/CadConsultaCadastro.asmx"},
                      CasoURL{50, 2, 7, zv::scConsultaCadastro,
                              "https://h.cadrs/ws/CadConsultaCadastro/CadConsultaCadastro.asmx"}));

// Without AplicarIni the table resolves to the built-in government hosts; these two rows pin one
// homologation and one production address.
TEST(ObterURL, HostsEmbutidosReais) {
  const TabelaHosts hosts;
  EXPECT_EQ(ObterURL(hosts, 31, 2, 1, zv::scStatusServico),
            "https://hcte.fazenda.mg.gov.br/cte/services/CTeStatusServicoV4");
  EXPECT_EQ(ObterURL(hosts, 43, 1, 1, zv::scRecepcao),
            "https://cte.svrs.rs.gov.br/ws/CTeRecepcaoSincV4/CTeRecepcaoSincV4.asmx");
}

TEST(ObterURL, HostUnicoNaoCriaCadastroOndeNaoExiste) {
  // The loopback override replaces every host; MS production still has no registry query.
  zv::TArquivoIni ini;
  ini.CarregarTexto("[Geral]\nTodos=127.0.0.1:8443\n");
  TabelaHosts hosts;
  hosts.AplicarIni(ini);
  EXPECT_EQ(ObterURL(hosts, 50, 1, 1, zv::scConsultaCadastro), "");
  EXPECT_EQ(ObterURL(hosts, 50, 2, 1, zv::scConsultaCadastro),
            "https://127.0.0.1:8443/cteWEB/CadConsultaCadastro.asmx");
  EXPECT_EQ(ObterURL(hosts, 35, 2, 1, zv::scStatusServico),
            "https://127.0.0.1:8443/CTeWS/WS/CTeStatusServicoV4.asmx");
}

}  // namespace
