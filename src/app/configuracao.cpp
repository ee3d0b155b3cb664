/*
 * Reads the INI file beside the executable into the run and the TZevuCTe component, and writes its
 * template. LerConfiguracao checks that the file exists and can be read. It reads the result and
 * log files first, builds the component on first use from the emitter's CNPJ and creates the three
 * save folders. It then fills the general, web-service, proxy, time-zone, emitter, e-mail,
 * contingency and CIOT settings. Failures raise Erro for the caller to report. ExecutarGerarConfig
 * writes the template without reading any configuration, but only when the file is missing or
 * argument 2 is "S".
 */
#include "app/configuracao.h"

#include <iostream>

#include "app/contingencia_conf.h"
#include "app/resultado.h"
#include "app/saida_protegida.h"
#include "platform/arquivo_ini.h"
#include "platform/arquivos.h"
#include "platform/data_hora.h"
#include "platform/erro.h"
#include "platform/formato_regional.h"
#include "platform/relogio.h"
#include "platform/texto.h"

namespace zv {

namespace {

// Only the first character counts: "Sim" and "s" give true, an empty value gives false.
bool PrimeiroEhS(const std::string& valor) {
  return !valor.empty() && (valor[0] == 'S' || valor[0] == 's');
}

// Every key defaults to empty; the CNPJ is read earlier in LerConfiguracao because the component
// is built from it.
void LerEmitente(const TArquivoIni& ini, TConfEmitente& e) {
  const auto ler = [&](const char* chave) { return ini.LerTexto("Emitente", chave, ""); };
  e.IE = ler("IE");
  e.RazaoSocial = ler("RazaoSocial");
  e.Fantasia = ler("Fantasia");
  e.Fone = ler("Fone");
  e.CEP = ler("CEP");
  e.Logradouro = ler("Logradouro");
  e.Numero = ler("Numero");
  e.Complemento = ler("Complemento");
  e.Bairro = ler("Bairro");
  e.CodCidade = ler("CodCidade");
  e.Cidade = ler("Cidade");
  e.UF = ler("UF");
}

}  // namespace

void ForcarPastaDaChave(const std::string& pasta, const std::string& chave) {
  try {
    ForcarPastas(pasta);
  } catch (const std::exception& e) {
    // An empty folder adds " vazia" after the key, since its quoted name alone would show as "".
    throw Erro("Não foi possível criar a pasta \"" + pasta + "\" (chave " + chave +
               (pasta.empty() ? " vazia" : "") + "): " + e.what());
  }
}

std::string CaminhoDoArquivo(const std::string& nome) {
  const std::string n = Maiusculas(nome);
  // Compared after upper-casing, so "configuracao" also works; for an executable named prog.exe
  // this gives prog.ini beside it.
  if (n == "CONFIGURACAO") return TrocarExtensao(CaminhoDoExecutavel(), ".ini");
  if (n == "EXE") return CaminhoDoExecutavel();
  return "";
}

void AplicarTZD(const std::string& antes, const std::string& data, const std::string& apartir,
                std::string& tzd, double hoje) {
  double troca = 0;
  try {
    // Positions follow "dd/mm/yyyy": year from 6, month from 3, day from 0; a string too short or
    // not numeric throws here and leaves tzd unchanged.
    troca = CodificarData(TextoParaInteiro(data.substr(6, 4)), TextoParaInteiro(data.substr(3, 2)),
                          TextoParaInteiro(data.substr(0, 2)));
  } catch (const std::exception&) {
    return;
  }
  // Whole days are compared, so Apartir already applies on the switch day itself; an empty Apartir
  // or Antes leaves tzd as it was.
  if (SomenteData(hoje) >= troca) {
    if (!apartir.empty() && apartir != tzd) tzd = apartir;
  } else if (!antes.empty() && antes != tzd) {
    tzd = antes;
  }
}

void LerConfiguracaoEmail(const TArquivoIni& ini, TConfEmail& email) {
  const auto ler = [&](const char* chave) { return ini.LerTexto("Email", chave, ""); };
  email.Nome = ler("Nome");
  email.Host = ler("Host");
  email.Port = ler("Port");
  email.User = ler("User");
  email.Email = ler("Email");
  email.Pass = ler("Pass");
  email.Assunto = ler("Assunto");
  email.Mensagem = ler("Mensagem");
  email.Destinatarios = ler("Destinatarios");
  const std::string ssl = ler("SSL");
  // Without an SSL value the port decides: 25 and 587 give false, any other port (465, or an empty
  // one) gives true; otherwise its first letter must be S or s.
  email.SSL = Trim(ssl).empty() ? (email.Port != "25" && email.Port != "587")
                                : Maiusculas(ssl.substr(0, 1)) == "S";
  // A missing TLS key defaults to "S", so TLS is on unless the file says otherwise.
  email.TLS = PrimeiroEhS(ini.LerTexto("Email", "TLS", "S"));
}

void LerConfiguracao(TExecucao& ex) {
  const std::string caminho = CaminhoDoArquivo("CONFIGURACAO");
  if (!ArquivoExiste(caminho)) throw Erro("Arquivo " + caminho + " não encontrado");
  // An INI that cannot be read would pass for an empty one and fail far from its cause.
  if (std::string conteudo; !TentarLerArquivo(caminho, conteudo))
    throw Erro("Arquivo de configuracao " + caminho + " nao pode ser lido");
  const TArquivoIni ini(caminho);
  // First the files of the outcome, so that any later failure of the reading reaches them.
  ex.ArquivoSaidaPadrao = ini.LerTexto("Geral", "ArquivoSaidaPadrao", "");
  ex.ArquivoLog = ini.LerTexto("Geral", "ArquivoLOG", "zevuvar.log");

  ex.Emitente.CNPJ = ini.LerTexto("Emitente", "CNPJ", "");
  // Built once: a later call keeps the existing component and its CNPJ, and gets the run's clock
  // so both read the same time.
  if (!ex.componente) {
    ex.componente = std::make_unique<TZevuCTe>(ex.Emitente.CNPJ);
    ex.componente->Configuracoes.Geral.Relogio = ex.Relogio;
  }
  // Waits of up to minutes are shown on standard error; the result line stays where it goes.
  if (!ex.componente->OnProgresso)
    ex.componente->OnProgresso = [](const std::string& texto) { std::cerr << texto << std::endl; };
  TConfiguracoes& conf = ex.componente->Configuracoes;
  TGeralConf& geral = conf.Geral;

  conf.Certificados.SetNumeroSerie(ini.LerTexto("Certificado", "NumSerie", ""));
  conf.Certificados.Caminho = ini.LerTexto("Certificado", "Caminho", "");
  conf.Certificados.ArquivoSenha = ini.LerTexto("Certificado", "ArquivoSenha", "");

  const std::string pathSalvar = ini.LerTexto("Geral", "PathSalvar", "");
  const std::string pathPDF = ini.LerTexto("Geral", "PathSalvarPDF", "");
  const std::string pathXML = ini.LerTexto("Geral", "PathSalvarXML", "");
  // Each folder is created before any path is stored, in the order PDF, PathSalvar, XML; the first
  // failure stops the reading with the component's paths still unset.
  const struct {
    const std::string& pasta;
    const char* chave;
  } pastas[] = {{pathPDF, "PathSalvarPDF"}, {pathSalvar, "PathSalvar"}, {pathXML, "PathSalvarXML"}};
  for (const auto& p : pastas) ForcarPastaDaChave(p.pasta, p.chave);

  ex.Sistema = Minusculas(ini.LerTexto("Geral", "Sistema", ""));
  // Salvar is set true whatever the file says.
  geral.Salvar = true;
  geral.SetPathSalvar(pathSalvar);
  ex.LogoMarca = ini.LerTexto("Geral", "LogoMarca", "");
  geral.PathSalvarPDF = pathPDF;
  geral.PathSalvarXML = pathXML;
  geral.AbrirPDFAuto = ini.LerTexto("Geral", "AbrirPDFAuto", "N");
  // The report defaults to the path PrepararRelatorio set; an empty RAV_DACCE reuses the DACTE
  // report.
  ex.RavDACTE = ini.LerTexto("Geral", "RAV_DACTE", ex.RavDACTE);
  ex.RavDACCE = ini.LerTexto("Geral", "RAV_DACCE", "");
  if (ex.RavDACCE.empty()) ex.RavDACCE = ex.RavDACTE;

  // Any FormaEmissao other than 1 (2, 9 or 0) selects contingency; a missing key means normal.
  geral.SetFormaEmissao(ini.LerInteiro("Geral", "FormaEmissao", 1) == 1 ? teNormal
                                                                        : teContingencia);
  ex.GerarErroSeDVErrado = Maiusculas(ini.LerTexto("Geral", "GerarErroSeDVErrado", "S")) == "S";
  // The documents are generated by the collection, so that is where the switch must act.
  ex.componente->Conhecimentos.GerarErroSeDVErrado = ex.GerarErroSeDVErrado;
  TWebServicesConf& ws = conf.WebServices;
  ws.Visualizar = false;
  ws.SetUF(ini.LerTexto("WebService", "UF", "RS"));
  // Homologation unless Ambiente is exactly "1": " 1" or "01" stays in homologation.
  ws.SetAmbiente(taHomologacao);
  if (ini.LerTexto("WebService", "Ambiente", "2") == "1") ws.SetAmbiente(taProducao);
  ws.ArquivoCA = ini.LerTexto("WebService", "ArquivoCA", "");
  ws.TimeoutConexao = ini.LerInteiro("WebService", "TimeoutConexao", 30);
  // A carrier behind a mandatory proxy reaches the authority through it (HTTP CONNECT).
  ws.ProxyHost = ini.LerTexto("Proxy", "Host", "");
  ws.ProxyPort = ini.LerTexto("Proxy", "Porta", "");
  ws.ProxyUser = ini.LerTexto("Proxy", "User", "");
  ws.ProxyPass = ini.LerTexto("Proxy", "Pass", "");
  ws.Timeout = ini.LerInteiro("WebService", "Timeout", 120);

  // The [TZD] section wins; [Geral] TZD is read only when the switch left the suffix empty.
  AplicarTZD(ini.LerTexto("TZD", "Antes", ""), ini.LerTexto("TZD", "Data", ""),
             ini.LerTexto("TZD", "Apartir", ""), geral.TZD, SomenteData(AgoraLocal(geral.Relogio)));
  if (geral.TZD.empty()) geral.TZD = ini.LerTexto("Geral", "TZD", "");
  // A malformed offset would only show as a schema failure of every document.
  geral.AgoraNoFuso();

  LerEmitente(ini, ex.Emitente);
  LerConfiguracaoEmail(ini, ex.Email);
  LerConfiguracaoContingencia(ini, ex.Contingencia);
  ex.CIOT.ArqDLL = ini.LerTexto("CIOT", "ArqDLL", "");
  // The CIOT folders default to the general save and PDF folders.
  ex.CIOT.PathSalvar = ini.LerTexto("CIOT", "PathSalvar", pathSalvar);
  ex.CIOT.PathSalvarPDF = ini.LerTexto("CIOT", "PathSalvarPDF", pathPDF);
}

bool GerarArquivoConfiguracao(const std::string& caminho) {
  TArquivoIni ini(caminho);
  struct Linha {
    const char *secao, *chave, *valor;
  };
  // The template keeps LerConfiguracao's defaults for UF ("RS") and Ambiente ("2"), so a generated
  // file starts in homologation.
  static const Linha kModelo[] = {
      {"Certificado", "NumSerie", ""}, {"Geral", "DACTE", "1"},
      {"Geral", "FormaEmissao", "1"},  {"Geral", "LogoMarca", ""},
      {"Geral", "Salvar", "1"},        {"Geral", "PathSalvar", ""},
      {"Geral", "PathSalvarPDF", ""},  {"Geral", "PathSalvarXML", ""},
      {"Geral", "ArquivoLOG", ""},     {"Geral", "ArquivoSaidaPadrao", ""},
      {"Geral", "AbrirPDFAuto", "N"},  {"Geral", "Sistema", ""},
      {"WebService", "UF", "RS"},      {"WebService", "Ambiente", "2"},
      {"Proxy", "Host", ""},           {"Proxy", "Porta", ""},
      {"Proxy", "User", ""},           {"Proxy", "Pass", ""},
      {"Emitente", "CNPJ", ""},        {"Emitente", "IE", ""},
      {"Emitente", "RazaoSocial", ""}, {"Emitente", "Fantasia", ""},
      {"Emitente", "Fone", ""},        {"Emitente", "CEP", ""},
      {"Emitente", "Logradouro", ""},  {"Emitente", "Numero", ""},
      {"Emitente", "Complemento", ""}, {"Emitente", "Bairro", ""},
      {"Emitente", "CodCidade", ""},   {"Emitente", "Cidade", ""},
      {"Emitente", "UF", ""},          {"Email", "Nome", ""},
      {"Email", "Host", ""},           {"Email", "Port", ""},
      {"Email", "User", ""},           {"Email", "Email", ""},
      {"Email", "Pass", ""},           {"Email", "Assunto", ""},
      {"Email", "Mensagem", ""},       {"Email", "Destinatarios", ""},
  };
  // Writes every template key and then saves the file once.
  for (const Linha& l : kModelo) ini.GravarTexto(l.secao, l.chave, l.valor);
  ini.Salvar();
  return true;
}

void ExecutarGerarConfig(TExecucao& ex) {
  // Argument 3, else the "-AS" option; the configuration is not read for this command.
  std::string saida = ex.Argumento(3);
  if (saida.empty()) saida = ex.ArquivoSaida;
  // Checked before the INI is touched, so a refused target leaves the existing configuration as it
  // is.
  if (const std::optional<std::string> recusa = RecusaDoArquivoSaida(ex, saida))
    throw Erro(*recusa);
  const std::string caminho = CaminhoDoArquivo("CONFIGURACAO");
  // Only an exact "S" replaces an existing file; any other value with the file present returns
  // without writing a result line.
  if (ex.Argumento(2) == "S") {
    if (ArquivoExiste(caminho)) ApagarArquivo(caminho);
  } else if (ArquivoExiste(caminho)) {
    return;
  }
  const std::string mensagem = GerarArquivoConfiguracao(caminho)
                                   ? "OK -Arquivo de configuracao gerado com sucesso"
                                   : "ERR-Nao foi possivel gerar o arquivo de configuracao";
  // The result goes to the chosen file and is labelled GERARCONFIG.
  TResultado linha = TResultado::SomenteArquivo(ex, "GERARCONFIG", saida);
  linha.mensagem = mensagem;
  linha.Gravar();
}

}  // namespace zv
