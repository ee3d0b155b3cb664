/*
 * Keeps the journal of pending CT-e during emission. The journal's folder is "pendentes" under the
 * stored-files path, each CT-e is recorded before it is sent, and the result line's note counts
 * the other records. RegistrarAntesDoEnvio reads the whole journal and may rewrite other records
 * before it writes the new one, so it has to run before the CT-e leaves.
 */
#include "app/pendentes_emissao.h"

#include <ctime>

#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/formatacao.h"

namespace zv {

TDiarioPendentes DiarioDaExecucao(const TExecucao& ex) {
  return TDiarioPendentes(IncluirBarraFinal(ex.componente->Configuracoes.Geral.PathSalvar()) +
                          "pendentes" + std::string(1, SeparadorPasta()));
}

void RegistrarAntesDoEnvio(const TDiarioPendentes& diario, const Conhecimento& item,
                           const std::string& situacao) {
  TRegistroPendente novo;
  novo.chave = item.Chave();
  novo.situacao = situacao;
  novo.enviadoEm = std::time(nullptr);
  novo.frete = TDiarioPendentes::IdentificarFrete(item.CTe.XMLAssinado);
  // Only a contingency CT-e (emission type other than '1') is checked against the pending normal
  // ones; a normal CT-e is recorded at once.
  if (novo.tpEmis() != '1') {
    for (TRegistroPendente& r : diario.Listar()) {
      // A record with the same key is this CT-e recorded earlier, and other contingency records
      // never block the number.
      if (r.chave == novo.chave || r.tpEmis() != '1') continue;
      if (r.ChaveNatural() == novo.ChaveNatural())
        throw Erro("O CT-e " + std::to_string(item.CTe.Ide.nCT) + " série " +
                   std::to_string(item.CTe.Ide.serie) +
                   " foi transmitido em emissão normal (chave " + r.chave +
                   ") e ainda aguarda resposta da SEFAZ: a legislação veda reutilizar em "
                   "contingência um número transmitido em emissão normal. Emita este frete com "
                   "outro número e execute /PENDENTES quando a SEFAZ voltar (se " +
                   r.chave + " tiver sido autorizado, cancele-o)");
      // A freight is marked as carried again only once: a record that already names a substitute
      // keeps the first one.
      if (!novo.frete.empty() && r.frete == novo.frete && r.substituto.empty()) {
        r.substituto = novo.chave;
        diario.Registrar(r);
      }
    }
  }
  // Written last, so a refused CT-e leaves no record of its own.
  diario.Registrar(novo);
}

std::string AvisoDePendentes(const TDiarioPendentes& diario, const std::string& chaveAtual) {
  std::size_t outros = 0;
  for (const TRegistroPendente& r : diario.Listar())
    if (r.chave != chaveAtual) ++outros;
  if (outros == 0) return {};
  return std::to_string(outros) +
         (outros == 1 ? " CT-e pendente de retorno" : " CT-e pendentes de retorno") +
         ": execute /PENDENTES";
}

}  // namespace zv
