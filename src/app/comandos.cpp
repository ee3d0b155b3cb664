#include "app/comandos.h"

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

struct EntradaComando {
  const char* palavra;
  TComando comando;
  bool exigeCertificado;
  void (*fluxo)(TExecucao&);
};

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
};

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

bool ComandoExigeConfiguracao(std::optional<TComando> comando) {
  return comando && *comando != TComando::GerarConfig && *comando != TComando::Versao;
}

void LerOpcoes(TExecucao& ex) {
  ex.ArquivoSaida = ex.ArquivoSaidaPadrao;
  ex.EmailsComando.clear();
  for (std::size_t i = 3; i < ex.argumentos.size(); ++i) {
    const std::string opcao = Maiusculas(ex.argumentos[i]);
    const std::string proximo = ex.Argumento(i + 1);
    if (opcao == "-AS") {
      if (!proximo.empty()) ex.ArquivoSaida = proximo;
    } else if (opcao == "-EMAIL") {
      if (!proximo.empty()) ex.EmailsComando = proximo;
    } else if (opcao.substr(0, 10) == "-ABRIRPDF=" && opcao.size() > 10 && ex.componente) {
      if (opcao[10] == 'S' || opcao[10] == 'N')
        ex.componente->Configuracoes.Geral.AbrirPDFAuto = std::string(1, opcao[10]);
    }
  }
}

void PrepararRelatorio(TExecucao& ex) {
  ex.RavDACTE = IncluirBarraFinal(PastaDoExecutavel()) + "Report" + SeparadorPasta() +
                "ConhecimentoTransporteEletronico.rav";
}

void LiberarObjetos(TExecucao& ex) {
  try {
    ex.componente.reset();
  } catch (...) {
  }
}

void ExecutarComando(TExecucao& ex, const std::string& palavra) {
  const std::optional<TComando> comando = IdentificarComando(palavra);
  const bool exigeConfiguracao = ComandoExigeConfiguracao(comando);
  if (exigeConfiguracao) {
    PrepararRelatorio(ex);
    if (!ArquivoExiste(CaminhoDoArquivo("CONFIGURACAO")))
      throw Erro("Arquivo de configuracao nao existe. Para cria-lo, execute a opcao /GERARCONFIG ");
    LerConfiguracao(ex);
  }
  LerOpcoes(ex);
  if (const std::optional<std::string> recusa = RecusaDoArquivoSaida(ex, ex.ArquivoSaida)) {
    ex.ArquivoSaida.clear();
    throw Erro(*recusa);
  }
  if (!comando) throw Erro(palavra + ": o comando informado e invalido");
  const EntradaComando& entrada = Entrada(*comando);
  if (entrada.exigeCertificado) VerificarValidadeCertificado(ex);
  entrada.fluxo(ex);
  if (exigeConfiguracao) LiberarObjetos(ex);
}

void ProcessarComando(TExecucao& ex) {
  const std::string palavra = Trim(Maiusculas(ex.Argumento(1)));
  ex.ArquivoSaida.clear();
  try {
    ExecutarComando(ex, palavra);
  } catch (const std::exception& erro) {
    const std::string operacao = Utf8Meio(ex.Argumento(1), 1, 100);
    try {
      GravarLinhaResultado(
          ex.ArquivoSaida,
          ex.ArquivoLog != ex.ArquivoSaida ? std::optional(ex.ArquivoLog) : std::nullopt,
          {operacao, "", erro.what(), "", "", "", "", ""});
    } catch (...) {
      std::cout << "[ERRO]: " << erro.what() << std::endl;
    }
  }
}

}  // namespace zv
