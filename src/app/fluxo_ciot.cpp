// "/CIOT": hands the rest of the command line to the CIOT plug-in named in the configuration
// and reports its answer.
#include "app/fluxos.h"
#include "app/plugin_ciot.h"
#include "app/resultado.h"
#include "platform/texto.h"

namespace zv {

namespace {

constexpr std::size_t kTamanhoResultado = 4000;

// Arguments 2 to the last, each after one blank, those holding a blank in double quotes.
std::string PedidoCIOT(const TExecucao& ex) {
  std::string pedido;
  for (std::size_t i = 2; i < ex.argumentos.size(); ++i) {
    const std::string& argumento = ex.argumentos[i];
    pedido += argumento.find(' ') == std::string::npos ? " " + argumento : " \"" + argumento + "\"";
  }
  return Trim(pedido);
}

TParametrosCIOT ParametrosCIOT(const TExecucao& ex) {
  const TConfiguracoes& conf = ex.componente->Configuracoes;
  return {conf.Certificados.NumeroSerie(), conf.WebServices.Ambiente() == taProducao ? "1" : "2",
          ex.Emitente.CNPJ, ex.CIOT.PathSalvar, ex.CIOT.PathSalvarPDF};
}

}  // namespace

void ExecutarCIOT(TExecucao& ex) {
  const std::string operacao = Maiusculas(ex.Argumento(2));
  std::string resultado;
  try {
    resultado = Utf8Esquerda(
        ChamarPluginCIOT(CaminhoPluginCIOT(ex.CIOT.ArqDLL), ParametrosCIOT(ex), PedidoCIOT(ex)),
        kTamanhoResultado);
  } catch (const std::exception& e) {
    resultado = e.what();
  }
  GravarResultadoELog(ex, "CIOT " + operacao, "", resultado);
}

}  // namespace zv
