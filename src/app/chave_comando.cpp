#include "app/chave_comando.h"

#include "app/resultado.h"
#include "document/chave_acesso.h"

namespace zv {

std::string ChaveDoArgumento(const TExecucao& ex, std::size_t indice) {
  return NormalizarChave(ex.Argumento(indice));
}

std::string RecusaDaChave(const std::string& chave) {
  const std::string motivo = ChaveInvalida(chave);
  return motivo.empty() ? std::string() : "ERR-Chave do CT-e invalida: " + motivo;
}

bool RecusarChaveInvalida(const TExecucao& ex, const std::string& operacao,
                          const std::string& chave) {
  const std::string recusa = RecusaDaChave(chave);
  if (recusa.empty()) return false;
  GravarResultadoELog(ex, operacao, chave, recusa);
  return true;
}

}  // namespace zv
