#include "document/tabela_hosts.h"

#include <memory>
#include <vector>

#include "platform/arquivo_ini.h"
#include "platform/arquivos.h"
#include "platform/texto.h"

namespace zv {

namespace {

struct HostPadrao {
  const char* nome;
  const char* producao;
  const char* homologacao;
};

// Each name is both the INI section read by AplicarIni and, upper-cased, the key looked up by
// Autorizador.
constexpr HostPadrao kAutorizadores[] = {
    {"SVRS", "https://cte.svrs.rs.gov.br", "https://cte-homologacao.svrs.rs.gov.br"},
    {"MS", "https://producao.cte.ms.gov.br", "https://homologacao.cte.ms.gov.br"},
    {"MT", "https://cte.sefaz.mt.gov.br", "https://homologacao.sefaz.mt.gov.br"},
    {"MG", "https://cte.fazenda.mg.gov.br", "https://hcte.fazenda.mg.gov.br"},
    {"PR", "https://cte.fazenda.pr.gov.br", "https://homologacao.cte.fazenda.pr.gov.br"},
    {"SP", "https://nfe.fazenda.sp.gov.br", "https://homologacao.nfe.fazenda.sp.gov.br"},
    {"CadastroRS", "https://cad.svrs.rs.gov.br", "https://cad.svrs.rs.gov.br"},
    {"CadastroMT", "https://nfe.sefaz.mt.gov.br", "https://homologacao.sefaz.mt.gov.br"},
    // The registry query in MS exists in homologation only.
    {"CadastroMS", "", "https://homologacao.cte.ms.gov.br"},
};

struct PaginaQR {
  std::vector<int> estados;
  const char* producao;
  const char* homologacao;
  const char* caminho;
};

// States missing here (18, 19, 20, 28, 30, 34, 36 to 40, 44 to 49 and anything outside 11..53)
// have no page: their QR text is only the query.
const std::vector<PaginaQR>& PaginasQR() {
  // Each state appears in at most one entry. The path stays fixed while the host may be overridden
  // per state.
  static const std::vector<PaginaQR> paginas = {
      {{14, 16, 26, 35},
       "https://nfe.fazenda.sp.gov.br",
       "https://homologacao.nfe.fazenda.sp.gov.br",
       "/CTeConsulta/qrCode"},
      {{31},
       "https://portalcte.fazenda.mg.gov.br",
       "https://portalcte.fazenda.mg.gov.br",
       "/portalcte/sistema/qrcode.xhtml"},
      {{41}, "http://www.fazenda.pr.gov.br", "http://www.fazenda.pr.gov.br", "/cte/qrcode"},
      {{50}, "http://www.dfe.ms.gov.br", "http://www.dfe.ms.gov.br", "/cte/qrcode"},
      {{51}, "https://www.sefaz.mt.gov.br", "https://homologacao.sefaz.mt.gov.br", "/cte/qrcode"},
      {{11, 12, 13, 15, 17, 21, 22, 23, 24, 25, 27, 29, 32, 33, 42, 43, 52, 53},
       "https://dfe-portal.svrs.rs.gov.br",
       "https://dfe-portal.svrs.rs.gov.br",
       "/cte/qrCode"},
  };
  return paginas;
}

// Linear search over every listed state. It returns null for a state not listed, and
// EnderecoQRCode then gives an empty address.
const PaginaQR* PaginaDoEstado(int cUF) {
  for (const auto& p : PaginasQR())
    for (int uf : p.estados)
      if (uf == cUF) return &p;
  return nullptr;
}

// The INI example carries inline comments after the value; a host never holds a blank or ";".
std::string NormalizarHost(const std::string& bruto) {
  std::string valor = Trim(bruto);
  const std::size_t corte = valor.find_first_of(" \t;");
  if (corte != std::string::npos) valor.erase(corte);
  while (!valor.empty() && valor.back() == '/') valor.pop_back();
  if (!valor.empty() && valor.find("://") == std::string::npos) valor = "https://" + valor;
  return valor;
}

// Replaces `destino` only when the key holds a non-empty value.
void Sobrepor(const TArquivoIni& ini, const std::string& secao, const std::string& chave,
              std::string& destino) {
  const std::string valor = NormalizarHost(ini.LerTexto(secao, chave, ""));
  if (!valor.empty()) destino = valor;
}

std::unique_ptr<TabelaHosts>& TabelaDoProcesso() {
  static std::unique_ptr<TabelaHosts> tabela;
  return tabela;
}

}  // namespace

// qrCode_ gets an entry for every state in PaginasQR, so AplicarIni can override QR hosts only for
// those states.
TabelaHosts::TabelaHosts() {
  for (const auto& h : kAutorizadores)
    autorizadores_[Maiusculas(h.nome)] = {h.producao, h.homologacao};
  for (const auto& p : PaginasQR())
    for (int uf : p.estados) qrCode_[uf] = {p.producao, p.homologacao};
}

void TabelaHosts::AplicarIni(const TArquivoIni& ini) {
  for (const auto& h : kAutorizadores) {
    Par& par = autorizadores_[Maiusculas(h.nome)];
    Sobrepor(ini, h.nome, "Producao", par.producao);
    Sobrepor(ini, h.nome, "Homologacao", par.homologacao);
  }
  const std::string todos = NormalizarHost(ini.LerTexto("Geral", "Todos", ""));
  if (!todos.empty())
    for (auto& [nome, par] : autorizadores_) par = {todos, todos};
  // Only states that have a page: the page path belongs to the state's authority.
  for (auto& [uf, par] : qrCode_) {
    // Keys are the state code followed by the environment, for example "41Producao" in [QRCode].
    Sobrepor(ini, "QRCode", std::to_string(uf) + "Producao", par.producao);
    Sobrepor(ini, "QRCode", std::to_string(uf) + "Homologacao", par.homologacao);
  }
}

std::string TabelaHosts::Autorizador(const std::string& autorizador,
                                     TpcnTipoAmbiente ambiente) const {
  // The name is trimmed and upper-cased to match the keys, so " svrs" finds SVRS. Any environment
  // other than taProducao gets the homologation host.
  const auto it = autorizadores_.find(Maiusculas(Trim(autorizador)));
  if (it == autorizadores_.end()) return {};
  return ambiente == taProducao ? it->second.producao : it->second.homologacao;
}

std::string TabelaHosts::QRCode(int cUF, TpcnTipoAmbiente ambiente) const {
  const auto it = qrCode_.find(cUF);
  if (it == qrCode_.end()) return {};
  return ambiente == taProducao ? it->second.producao : it->second.homologacao;
}

// The first call builds the built-ins and reads webservices.ini from the executable's folder.
// Later calls return the same object.
const TabelaHosts& TabelaHosts::DoProcesso() {
  auto& tabela = TabelaDoProcesso();
  if (!tabela) {
    tabela = std::make_unique<TabelaHosts>();
    tabela->AplicarIni(TArquivoIni(PastaDoExecutavel() + "webservices.ini"));
  }
  return *tabela;
}

void TabelaHosts::CarregarDoProcesso(const std::string& caminhoIni) {
  // Refilled in place: references handed out earlier stay valid.
  auto& tabela = TabelaDoProcesso();
  // Only the first call allocates. Later calls assign into the existing object, so its address
  // stays the same.
  if (!tabela) tabela = std::make_unique<TabelaHosts>();
  *tabela = TabelaHosts();
  tabela->AplicarIni(TArquivoIni(caminhoIni));
}

std::string HostQRCode(int cUF, TpcnTipoAmbiente ambiente) {
  return TabelaHosts::DoProcesso().QRCode(cUF, ambiente);
}

// The page comes from the static list and the host from the process table. For example, state 41
// gives the PR host followed by "/cte/qrcode". The result is empty if either part is missing.
std::string EnderecoQRCode(int cUF, TpcnTipoAmbiente ambiente) {
  const PaginaQR* pagina = PaginaDoEstado(cUF);
  if (!pagina) return {};
  const std::string host = HostQRCode(cUF, ambiente);
  return host.empty() ? host : host + pagina->caminho;
}

}  // namespace zv
