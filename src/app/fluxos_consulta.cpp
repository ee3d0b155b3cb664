// The read-only commands: service status, taxpayer registry, situation of one CT-e.
#include "app/chave_comando.h"
#include "app/contingencia.h"
#include "app/fluxos.h"
#include "app/linha_log.h"
#include "app/resultado.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "webservices/status_evento.h"

namespace zv {

// A false return from the status query raises a fixed message. Otherwise the answer's cStat and
// xMotivo make the result line.
void ExecutarStatus(TExecucao& ex) {
  TCTeStatusServico& status = *ex.componente->WebServices->StatusServico;
  if (!status.Processar()) throw Erro("Nao foi possivel fazer a consulta do servico");
  GravarResultadoELog(ex, "STATUS", "",
                      MontarRetorno(std::to_string(status.cStat), status.xMotivo));
}

void ExecutarConsultarCadastro(TExecucao& ex) {
  const std::string documento = Maiusculas(Trim(ex.Argumento(3)));
  const std::size_t digitos = Utf8Tamanho(documento);
  // The length is counted in UTF-8 characters: 11 is sent as CPF, 14 as CNPJ (for example
  // "12345678000199"), and any other length is refused before the query.
  if (digitos != 11 && digitos != 14) throw Erro("Numero de digitos do documento incorreto!");
  TCTeConsultaCadastro& cadastro = *ex.componente->WebServices->ConsultaCadastro;
  cadastro.UF = ex.Argumento(2);
  if (digitos == 11) {
    cadastro.CPF = documento;
  } else {
    cadastro.CNPJ = documento;
  }
  cadastro.Processar();
  GravarResultadoELog(ex, "CONSULTARCADASTRO", "",
                      MontarRetorno(std::to_string(cadastro.cStat), cadastro.xMotivo));
}

void ExecutarConsultarCT(TExecucao& ex) {
  const std::string chave = ChaveDoArgumento(ex, 2);
  // For an invalid key, RecusarChaveInvalida handles the answer and the flow returns without
  // querying.
  if (RecusarChaveInvalida(ex, "CONSULTAR", chave)) return;
  // A CT-e authorised in an SVC is answered for by that SVC at any time.
  if (const TpcnTipoEmissao forma = FormaDaChave(chave); forma != teNormal)
    ex.componente->Configuracoes.Geral.SetFormaEmissao(forma);
  TCTeConsulta& consulta = *ex.componente->WebServices->Consulta;
  consulta.chCTe = chave;
  consulta.Processar();
  const std::string codigo = std::to_string(consulta.cStat);
  // A cStat of kEventoRegistrado for event 110111 gets a fixed cancellation text. Any other answer
  // goes through MontarRetorno.
  const std::string mensagem =
      consulta.cStat == kEventoRegistrado && consulta.tpEvento == "110111"
          ? codigo + "-Evento [de cancelamento] registrado e vinculado a CT-e"
          : MontarRetorno(codigo, consulta.xMotivo);
  // The answer's protocol fills the protocol column.
  GravarResultadoELog(ex, "CONSULTAR", chave, mensagem, "", consulta.Protocolo);
}

}  // namespace zv
