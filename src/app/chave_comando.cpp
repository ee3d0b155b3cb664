#include "app/chave_comando.h"

#include "app/resultado.h"
#include "document/chave_acesso.h"
#include "platform/arquivos.h"

namespace zv {

std::string ChaveDoArgumento(const TExecucao& ex, std::size_t indice) {
  return NormalizarChave(ex.Argumento(indice));
}

std::string RecusaDaChave(const std::string& chave) {
  // A key that would leave its folder keeps the refusal it always had, where the request and
  // its files are named (before anything is built there either).
  if (TextoInseguroParaNome(chave)) return {};
  const std::string motivo = ChaveInvalida(chave);
  return motivo.empty() ? std::string() : "Chave do CT-e invalida: " + motivo;
}

bool RecusarChaveInvalida(const TExecucao& ex, const std::string& operacao,
                          const std::string& chave) {
  const std::string recusa = RecusaDaChave(chave);
  if (recusa.empty()) return false;
  GravarResultadoELog(ex, operacao, chave, "ERR-" + recusa);
  return true;
}

}  // namespace zv
