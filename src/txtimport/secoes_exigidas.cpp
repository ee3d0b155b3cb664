/*
 * Tracks which section keywords one CT-e of a TXT file has used, and names the first required one
 * it lacks. Iniciar must come at each IDE line: it clears the set and keeps the line number for
 * the message. Registrar adds each keyword read, and Ausente checks the rules in a fixed order, so
 * only the first gap is reported.
 */
#include "txtimport/secoes_exigidas.h"

#include "document/cte.h"

namespace zv {

void TSecoesExigidas::Iniciar(std::size_t linhaIde) {
  linhaIde_ = linhaIde;
  presentes_.clear();
}

void TSecoesExigidas::Registrar(std::string_view palavra) {
  presentes_.emplace(palavra);
}

bool TSecoesExigidas::Presente(std::string_view palavra) const {
  return presentes_.find(palavra) != presentes_.end();
}

std::string TSecoesExigidas::Ausente(const TCTe& cte) const {
  const auto faltando = [&](std::string_view secao) {
    return "O CT-e iniciado na linha " + std::to_string(linhaIde_) + " não tem a seção " +
           std::string(secao) + ", exigida pelo leiaute";
  };
  if (!Presente("EMIT")) return faltando("EMIT");
  if (!Presente("IDE.TOMA03") && !Presente("IDE.TOMA4"))
    return faltando("IDE.TOMA03 (ou IDE.TOMA4)");
  if (!Presente("VPREST")) return faltando("VPREST");
  bool situacaoICMS = false;
  // Any one of these seven ICMS situations is enough to satisfy the rule.
  for (std::string_view s : {"IMP.ICMS00", "IMP.ICMS20", "IMP.ICMS45", "IMP.ICMS60", "IMP.ICMS90",
                             "IMP.ICMSOUTRAUF", "IMP.ICMSSN"})
    situacaoICMS = situacaoICMS || Presente(s);
  if (!situacaoICMS)
    return faltando(
        "IMP (situação do ICMS: IMP.ICMS00, IMP.ICMS20, IMP.ICMS45, IMP.ICMS60, "
        "IMP.ICMS90, IMP.ICMSOUTRAUF ou IMP.ICMSSN)");
  // Cargo is required only of normal and substitute CT-e, and INFCTECOMP only of a complement, so
  // an anulação (tcAnulacao) passes both checks.
  if ((cte.Ide.tpCTe == tcNormal || cte.Ide.tpCTe == tcSubstituto) &&
      !Presente("INFCTENORM.INFCARGA"))
    return faltando("INFCTENORM.INFCARGA");
  if (cte.Ide.tpCTe == tcComplemento && !Presente("INFCTECOMP")) return faltando("INFCTECOMP");
  return {};
}

}  // namespace zv
