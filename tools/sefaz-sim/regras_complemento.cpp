/*
 * Checks the CT-e that a complement CT-e complements. It visits every infCteComp child of infCte
 * in document order. For each one it validates the key, compares the key's issuer with the
 * document's, then looks the key up in BaseSimulada for its stored type and a cancellation event.
 * The first failing check throws through Rejeitar, so later keys go unchecked.
 */
#include "regras_complemento.h"

#include <string>

#include "chave_cte.h"
#include "documento_xml.h"
#include "platform/texto.h"
#include "rejeicao.h"

namespace zv::sim {

namespace {

constexpr const char* kTipoNormal = "0";
constexpr const char* kTipoSubstituto = "3";
constexpr const char* kEventoCancelamento = "110111";

// The tpCTe of a CT-e this authority keeps; empty when its file cannot be read.
std::string TipoDoCTeGuardado(const BaseSimulada& base, const std::string& chave) {
  const DocumentoXml guardado = LerXml(base.LerCTe(chave), false);
  return Trim(TextoDoFilho(Descendente(Raiz(guardado), "ide"), "tpCTe"));
}

void ConferirComplementado(const std::string& chave, const std::string& emitente,
                           const BaseSimulada& base, int anoAtual) {
  const std::string detalhe = "[chCTe: " + chave + "]";
  if (const std::string problema = ProblemaDaChave(chave, anoAtual); !problema.empty())
    Rejeitar(csChaveComplementadoInvalida, detalhe + "[Motivo: " + problema + "]");
  if (!emitente.empty() && EmitenteDaChave(chave) != emitente)
    Rejeitar(csEmitenteComplementoDifere, detalhe);
  if (!base.CTeExiste(chave)) Rejeitar(csComplementadoInexistente, detalhe);
  const std::string tipo = TipoDoCTeGuardado(base, chave);
  // An unreadable stored file gives an empty type, which is rejected here as not normal or
  // substitute.
  if (tipo != kTipoNormal && tipo != kTipoSubstituto) Rejeitar(csComplementadoNaoNormal, detalhe);
  if (base.EventoExiste(chave, kEventoCancelamento, 1)) Rejeitar(csComplementadoCancelado, detalhe);
}

}  // namespace

void ConferirComplemento(xmlNodePtr infCte, const BaseSimulada& base, int anoAtual) {
  if (Trim(TextoDoFilho(Filho(infCte, "ide"), "tpCTe")) != "1") return;
  xmlNodePtr emit = Filho(infCte, "emit");
  std::string emitente = Trim(TextoDoFilho(emit, "CNPJ"));
  // A CPF issuer gets "000" in front, making 14 characters to compare with EmitenteDaChave. With
  // neither CNPJ nor CPF the issuer is empty and the issuer check is skipped.
  if (emitente.empty() && Filho(emit, "CPF")) emitente = "000" + Trim(TextoDoFilho(emit, "CPF"));
  for (xmlNodePtr no = infCte ? infCte->children : nullptr; no; no = no->next) {
    if (NomeDoElemento(no, "infCteComp"))
      ConferirComplementado(Trim(TextoDoFilho(no, "chCTe")), emitente, base, anoAtual);
  }
}

}  // namespace zv::sim
