#include "app/resultado.h"

#include "app/linha_log.h"

namespace zv {

void GravarResultadoELog(const TExecucao& ex, const std::string& operacao, const std::string& chave,
                         const std::string& mensagem, const std::string& coluna5,
                         const std::string& protocolo, const std::string& validade) {
  GravarLinhaLog(ex.ArquivoSaida, operacao, chave, mensagem, coluna5, protocolo, validade, 0);
  GravarLinhaLog(ex.ArquivoLog, operacao, chave, mensagem, coluna5, protocolo, validade, 1);
}

}  // namespace zv
