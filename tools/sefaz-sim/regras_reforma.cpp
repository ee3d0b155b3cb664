#include "regras_reforma.h"

#include <exception>

#include "document/conferencia_ibscbs.h"
#include "document/cte.h"
#include "document/cte_leitor.h"
#include "documento_xml.h"
#include "platform/texto.h"
#include "rejeicao.h"

namespace zv::sim {

namespace {

CodigoStatus CodigoDaRegra(TRegraIBSCBS regra) {
  switch (regra) {
    case TRegraIBSCBS::ValorPorAliquota:
      return csValorIBSCBSDifereAliquota;
    case TRegraIBSCBS::SomaIBS:
      return csSomaIBSDifere;
    case TRegraIBSCBS::TotalDocumento:
      return csTotalDFeDifere;
  }
  return csErroNaoCatalogado;
}

// The group is required from the dates the authorities switched the rule on: homologation since
// 3 November 2025, production since 5 January 2026. The simulator goes by the date of issue, so
// that documents issued before keep the answer they had.
bool GrupoExigido(xmlNodePtr infCte) {
  xmlNodePtr ide = Filho(infCte, "ide");
  const std::string dhEmi = Trim(TextoDoFilho(ide, "dhEmi")).substr(0, 10);
  const std::string inicio = Trim(TextoDoFilho(ide, "tpAmb")) == "1" ? "2026-01-05" : "2025-11-03";
  return Trim(TextoDoFilho(Filho(infCte, "emit"), "CRT")) == "3" && dhEmi >= inicio;
}

}  // namespace

void ConferirReforma(xmlNodePtr infCte, const std::string& xml) {
  const bool temGrupo = Filho(Filho(infCte, "imp"), "IBSCBS") != nullptr;
  if (!temGrupo && GrupoExigido(infCte)) Rejeitar(csIBSCBSObrigatorio);
  if (!temGrupo) return;
  // The figures are read into the model and checked by the same rules the issuer applies.
  TCTe cte;
  try {
    TCTeR leitor(cte);
    leitor.Leitor.AbrirTexto(xml);
    leitor.LerXml();
  } catch (const std::exception& e) {
    // The schema passed, so this is not expected; it must not become an unanswered request.
    Rejeitar(csErroNaoCatalogado, std::string("[") + e.what() + "]");
  }
  const auto divergencias = ConferirIBSCBS(cte);
  if (divergencias.empty()) return;
  const TDivergenciaIBSCBS& d = divergencias.front();
  Rejeitar(CodigoDaRegra(d.regra), "[" + TextoDivergencia(d) + "]");
}

}  // namespace zv::sim
