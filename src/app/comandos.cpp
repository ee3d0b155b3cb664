/*
 * Dispatches one command per run and wraps it in the steps every command shares. ProcessarComando
 * upper-cases and trims argument 1, then ExecutarComando looks it up in kComandos. It splits
 * options from positional arguments, reads the configuration except for /GERARCONFIG and /VERSAO,
 * and chooses the result file. It then clears orphan temporaries, checks the certificate when the
 * table row asks, calls the flow and releases the component. Every step reads and writes the same
 * TExecucao, so the order matters: options are split before they are read, and the configuration
 * is read before the result file is chosen. Any std::exception becomes a result line, or console
 * text when that line cannot be written.
 */
#include "app/comandos.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "app/configuracao.h"
#include "app/fluxos.h"
#include "app/linha_log.h"
#include "app/resultado.h"
#include "app/saida_protegida.h"
#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/formatacao.h"
#include "platform/texto.h"

namespace zv {

namespace {

// One dispatch row: the word as it must arrive (upper case, leading slash), the enum value,
// whether the certificate is checked before the flow, and the flow itself.
struct EntradaComando {
  const char* palavra;
  TComando comando;
  bool exigeCertificado;
  void (*fluxo)(TExecucao&);
};

// Words are compared exactly, so callers upper-case them first; /GERARCONFIG, /VERSAO and /CIOT
// are the rows that skip the certificate check.
constexpr EntradaComando kComandos[] = {
    {"/GERARCONFIG", TComando::GerarConfig, false, ExecutarGerarConfig},
    {"/VERSAO", TComando::Versao, false, ExecutarVersao},
    {"/STATUS", TComando::Status, true, ExecutarStatus},
    {"/CONSULTARCADASTRO", TComando::ConsultarCadastro, true, ExecutarConsultarCadastro},
    {"/CONSULTARCT", TComando::ConsultarCT, true, ExecutarConsultarCT},
    {"/CANCELARCT", TComando::CancelarCT, true, ExecutarCancelarCT},
    {"/INUTILIZARCT", TComando::InutilizarCT, true, ExecutarInutilizarCT},
    {"/EMITIRCT", TComando::EmitirCT, true, ExecutarEmitirCT},
    {"/GERARDACTE", TComando::GerarDACTE, true, ExecutarGerarDACTE},
    {"/EMITIRCC", TComando::EmitirCC, true, ExecutarEmitirCC},
    {"/GERARDACCE", TComando::GerarDACCE, true, ExecutarGerarDACCE},
    {"/CIOT", TComando::CIOT, false, ExecutarCIOT},
    {"/DESACORDO", TComando::Desacordo, true, ExecutarDesacordo},
    {"/ENTREGA", TComando::Entrega, true, ExecutarEntrega},
    {"/INSUCESSO", TComando::Insucesso, true, ExecutarInsucesso},
    {"/CANCENTREGA", TComando::CancEntrega, true, ExecutarCancEntrega},
    {"/CANCINSUCESSO", TComando::CancInsucesso, true, ExecutarCancInsucesso},
    {"/CANCDESACORDO", TComando::CancDesacordo, true, ExecutarCancDesacordo},
    {"/PENDENTES", TComando::Pendentes, true, ExecutarPendentes},
    {"/VINCULARPGTO", TComando::VincularPgto, true, ExecutarVincularPgto},
    {"/CANCVINCULOPGTO", TComando::CancVinculoPgto, true, ExecutarCancVinculoPgto},
};

// IdentificarComando only returns values taken from this table, so through ExecutarComando the
// throw is not reached.
const EntradaComando& Entrada(TComando comando) {
  for (const auto& e : kComandos)
    if (e.comando == comando) return e;
  throw Erro("comando desconhecido");
}

}  // namespace

std::optional<TComando> IdentificarComando(const std::string& palavra) {
  for (const auto& e : kComandos)
    if (palavra == e.palavra) return e.comando;
  return std::nullopt;
}

// An unknown word (nullopt) also gives false, so it reads no configuration and fails only after
// the result file is chosen.
bool ComandoExigeConfiguracao(std::optional<TComando> comando) {
  return comando && *comando != TComando::GerarConfig && *comando != TComando::Versao;
}

namespace {

bool EhOpcaoComValor(const std::string& opcao) {
  return opcao == "-AS" || opcao == "-EMAIL";
}

// Upper-cases first, so "-as" and "-abrirpdf=s" count as options too.
bool EhOpcao(const std::string& argumento) {
  const std::string opcao = Maiusculas(argumento);
  return EhOpcaoComValor(opcao) || opcao.rfind("-ABRIRPDF=", 0) == 0;
}

}  // namespace

void SepararOpcoes(TExecucao& ex) {
  TOpcoesLinha& o = ex.Opcoes;
  o = {};
  // Arguments 0 and 1 stay positional whatever they spell; options are only sought from index 2
  // on.
  std::vector<std::string> posicionais(
      ex.argumentos.begin(),
      ex.argumentos.begin() + std::min<std::size_t>(2, ex.argumentos.size()));
  for (std::size_t i = 2; i < ex.argumentos.size(); ++i) {
    const std::string opcao = Maiusculas(ex.argumentos[i]);
    if (!EhOpcao(opcao)) {
      posicionais.push_back(ex.argumentos[i]);
      continue;
    }
    if (opcao.rfind("-ABRIRPDF=", 0) == 0) {
      // Only the letter after '=' counts: "-ABRIRPDF=SIM" gives 'S', while "-ABRIRPDF=" or
      // "-ABRIRPDF=X" changes nothing but is still dropped from the positionals.
      if (opcao.size() > 10 && (opcao[10] == 'S' || opcao[10] == 'N')) o.AbrirPDF = opcao[10];
      continue;
    }
    // The value is the next argument unless that one is an option itself; an empty value (or
    // none) keeps what was there.
    if (i + 1 >= ex.argumentos.size() || EhOpcao(ex.argumentos[i + 1])) continue;
    // Example: [a, /EMITIRCT, -AS, out.txt, x] gives ArquivoSaida "out.txt" and positionals [a,
    // /EMITIRCT, x]; in "-AS -EMAIL y" the -AS takes no value and -EMAIL takes "y"; a repeated
    // option keeps the last value.
    const std::string valor = ex.argumentos[++i];
    if (valor.empty()) continue;
    (opcao == "-AS" ? o.ArquivoSaida : o.Emails) = valor;
  }
  ex.argumentos = std::move(posicionais);
}

void LerOpcoes(TExecucao& ex) {
  // A -AS value overrides the INI's ArquivoSaidaPadrao; when the configuration was not read, the
  // fallback is whatever the run already held.
  ex.ArquivoSaida = ex.Opcoes.ArquivoSaida.value_or(ex.ArquivoSaidaPadrao);
  ex.EmailsComando = ex.Opcoes.Emails.value_or("");
  // A zero AbrirPDF means no -ABRIRPDF was given; a set one overrides AbrirPDFAuto from the INI,
  // which needs the component LerConfiguracao builds.
  if (ex.Opcoes.AbrirPDF && ex.componente)
    ex.componente->Configuracoes.Geral.AbrirPDFAuto = std::string(1, ex.Opcoes.AbrirPDF);
}

void PrepararRelatorio(TExecucao& ex) {
  // Set before the configuration is read, because RAV_DACTE falls back to this path.
  ex.RavDACTE = IncluirBarraFinal(PastaDoExecutavel()) + "Report" + SeparadorPasta() +
                "ConhecimentoTransporteEletronico.rav";
}

void LiberarObjetos(TExecucao& ex) {
  try {
    // Any exception from destroying the component is swallowed, so releasing it never replaces the
    // command's outcome.
    ex.componente.reset();
  } catch (...) {
  }
}

namespace {

// The result file of this run, unless it names a file the program must keep: then the
// console, and the refusal.
std::optional<std::string> EscolherArquivoSaida(TExecucao& ex) {
  LerOpcoes(ex);
  std::optional<std::string> recusa = RecusaDoArquivoSaida(ex, ex.ArquivoSaida);
  // Clearing the name sends the result line to the console instead of the refused file.
  if (recusa) ex.ArquivoSaida.clear();
  return recusa;
}

void LerConfiguracaoDoComando(TExecucao& ex) {
  PrepararRelatorio(ex);
  try {
    // Checked here only to give the hint about /GERARCONFIG.
    if (!ArquivoExiste(CaminhoDoArquivo("CONFIGURACAO")))
      throw Erro("Arquivo de configuracao nao existe. Para cria-lo, execute a opcao /GERARCONFIG ");
    LerConfiguracao(ex);
  } catch (...) {
    // The caller waits on its result file whatever stopped the run: the line goes there too.
    EscolherArquivoSaida(ex);
    throw;
  }
}

// A run killed while writing leaves its temporary file beside the name it was writing: the next
// run removes those of the folders it writes to.
void LimparTemporariosDaExecucao(const TExecucao& ex) {
  // Needs the component, so this runs only after the configuration was read; the result and log
  // files' folders are cleaned too.
  const TGeralConf& geral = ex.componente->Configuracoes.Geral;
  for (const std::string& pasta :
       {geral.PathSalvar(), geral.PathSalvarXML, geral.PathSalvarPDF,
        PastaDoCaminho(Trim(ex.ArquivoSaida)), PastaDoCaminho(Trim(ex.ArquivoLog))})
    LimparTemporariosOrfaos(pasta);
}

}  // namespace

void ExecutarComando(TExecucao& ex, const std::string& palavra) {
  const std::optional<TComando> comando = IdentificarComando(palavra);
  const bool exigeConfiguracao = ComandoExigeConfiguracao(comando);
  SepararOpcoes(ex);
  if (exigeConfiguracao) LerConfiguracaoDoComando(ex);
  // A refused result file is reported before an unknown command, and it goes to the console
  // because ArquivoSaida was cleared.
  if (const std::optional<std::string> recusa = EscolherArquivoSaida(ex)) throw Erro(*recusa);
  if (!comando) throw Erro(palavra + ": o comando informado e invalido");
  // Runs only once the command is known and the result file accepted.
  if (exigeConfiguracao) LimparTemporariosDaExecucao(ex);
  const EntradaComando& entrada = Entrada(*comando);
  if (entrada.exigeCertificado) VerificarValidadeCertificado(ex);
  entrada.fluxo(ex);
  // Reached only when the flow returns without throwing.
  if (exigeConfiguracao) LiberarObjetos(ex);
}

void ProcessarComando(TExecucao& ex) {
  const std::string palavra = Trim(Maiusculas(ex.Argumento(1)));
  // Cleared so that the error line of a command failing before it chooses a result file does not
  // use a name already held in the run.
  ex.ArquivoSaida.clear();
  try {
    ExecutarComando(ex, palavra);
  } catch (const std::exception& erro) {
    try {
      // The line is labelled with argument 1 as typed, cut by Utf8Meio from position 1 to 100
      // characters, not with the upper-cased word.
      TResultado linha(ex, Utf8Meio(ex.Argumento(1), 1, 100));
      linha.mensagem = erro.what();
      linha.Gravar();
    } catch (...) {
      // The last resort when building or writing the result line throws too.
      std::cout << "[ERRO]: " << erro.what() << std::endl;
    }
  }
}

}  // namespace zv
