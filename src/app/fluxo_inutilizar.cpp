// "/INUTILIZARCT": the voiding of a range of CT-e numbers that will never be used.
#include "app/evento_comum.h"
#include "app/fluxos.h"
#include "app/linha_log.h"
#include "app/resultado.h"
#include "platform/erro.h"
#include "platform/texto.h"

namespace zv {

namespace {

// Reads one argument as an integer. Text that InteiroDoTexto cannot read raises Erro with the
// given message, so the run stops before any web service is called.
int Numero(const std::string& texto, const char* mensagem) {
  const std::optional<int> valor = InteiroDoTexto(texto);
  if (!valor) throw Erro(mensagem);
  return *valor;
}

}  // namespace

void ExecutarInutilizarCT(TExecucao& ex) {
  // All five numbers are checked before the service is contacted. The first argument that fails
  // names the error; model and series are read before year.
  const int modelo = Numero(ex.Argumento(4), "Modelo nao e numerico");
  const int serie = Numero(ex.Argumento(5), "Serie nao e numerica");
  const int ano = Numero(ex.Argumento(3), "Ano nao e numerico");
  const int inicial = Numero(ex.Argumento(6), "Numero inicial nao e numerico");
  const int ultimo = Numero(ex.Argumento(7), "Numero final nao e numerico");

  TWebServices& ws = *ex.componente->WebServices;
  // A failed status query raises its own message, and no voiding request is sent.
  if (!ws.StatusServico->Processar()) throw Erro(ws.StatusServico->Msg());

  TCTeInutilizacao& inutilizacao = *ws.Inutilizacao;
  inutilizacao.ID = "ID";
  inutilizacao.CNPJ = Maiusculas(Trim(ex.Argumento(2)));
  inutilizacao.Modelo = modelo;
  inutilizacao.Serie = serie;
  inutilizacao.Ano = ano;
  inutilizacao.NumeroInicial = inicial;
  inutilizacao.NumeroFinal = ultimo;
  inutilizacao.DefinirJustificativa(ex.Argumento(8));
  inutilizacao.Processar();
  // The result line holds the answer's code and reason, with an empty key column.
  GravarResultadoELog(ex, "INUTILIZAR", "",
                      MontarRetorno(std::to_string(inutilizacao.cStat), inutilizacao.xMotivo));
}

}  // namespace zv
