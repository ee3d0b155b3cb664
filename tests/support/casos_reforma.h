/*
 * Builds a single static table of rule cases, each pairing a mutator of the base model with TXT
 * lines and an expected code. A test applies `ajustar` to the base model, or splices `txt` into
 * the TXT sample in place of its IBS/CBS lines, then compares the outcome with `codigo`. The
 * helpers in `casos_reforma` hold the mutations that several cases share. The `ZV_` macros build
 * TXT lines by adjacent-literal concatenation and are undefined after the table, so they do not
 * leak to the files that include this one.
 */
#pragma once
// One table of the tax reform rules for every test that meets them: each case breaks one rule
// (or none), in the document model (for XML and the simulator) and in the lines of the TXT
// sample that replace its IBS/CBS lines, with the authorities' rejection code expected.
//
// Model base: zvtest::CriarCTeRodoviario + AdicionarIBSCBSSimples (vTPrest 1500.00, 2026 rates).
// TXT base: tests/fixtures/txt/cte_rodoviario.txt (vTPrest 1850.00), whose lines IMP.IBSCBS and
// IMP.IBSCBS.GIBSCBS are replaced by `txt` (nullptr: the rule cannot be written in TXT).
#include <string>
#include <vector>

#include "document/cte.h"
#include "support/cte_exemplo.h"
#include "support/cte_reforma_exemplo.h"

namespace zvtest {

// Plain data with no ownership: the name and TXT point to string literals.
struct CasoReforma {
  const char* nome;
  // A plain function pointer, so only captureless lambdas or free functions fit here. An empty
  // lambda leaves the base model unchanged.
  void (*ajustar)(zv::TCTe&);
  // An empty string removes the IBS/CBS lines and puts nothing in their place, whereas nullptr
  // marks the case as TXT-less.
  const char* txt;  // lines separated by "\n"
  int codigo;       // 100 for the right cases; 999 where the authorities' code is not known
};

namespace casos_reforma {

using zv::Criar;

// Dereferences both pointers unchecked, so IBSCBS and its gIBSCBS must exist. The cases that reset
// either group do not call G afterwards.
inline zv::TgIBSCBS& G(zv::TCTe& c) {
  return *c.Imp.IBSCBS->gIBSCBS;
}
// CST 200 / 200050 (reduction of 40 % on every rate), consistent: UF 0.06 % 0.90, Mun 0 %, CBS
// 0.54 % 8.10.
inline void Reducao(zv::TCTe& c) {
  // Worked numbers on vTPrest 1500: UF 0.10 % less 40 % gives 0.06 % and 0.90, and CBS 0.90 % less
  // 40 % gives 0.54 % and 8.10. Mun stays at 0, so vIBS equals the UF value.
  c.Imp.IBSCBS->CST = "200";
  c.Imp.IBSCBS->cClassTrib = "200050";
  zv::TgIBSCBS& g = G(c);
  Criar(g.gIBSUF.gRed) = {Valor(40), Valor(0.06)};
  g.gIBSUF.vIBSUF = Valor(0.9);
  Criar(g.gIBSMun.gRed) = {Valor(40), Valor(0)};
  g.vIBS = Valor(0.9);
  Criar(g.gCBS.gRed) = {Valor(40), Valor(0.54)};
  g.gCBS.vCBS = Valor(8.1);
}
inline void CompraGov(zv::TCTe& c, int tpOperGov) {
  zv::TgCompraGov& gov = Criar(c.Ide.gCompraGov);
  gov.tpEnteGov = 1;
  gov.pRedutor = Valor(10);
  gov.tpOperGov = tpOperGov;
}
// Rates and values at the full base rates on 1500: UF 0.10 % and 1.50, Mun 0 % and 0, CBS 0.90 %
// and 13.50.
inline void TributoGov(zv::TCTe& c) {
  Criar(G(c).gTribCompraGov) = {Valor(0.1), Valor(1.5), Valor(0),
                                Valor(0),   Valor(0.9), Valor(13.5)};
}

// The last field carries the total: 1850.00 in the right cases, with no tax added.
#define ZV_L1 "IMP.IBSCBS|000|000001||1850.00\n"
// Fields after the base are pIBSUF, vIBSUF, pIBSMun, vIBSMun, vIBS, pCBS and vCBS, as the
// single-rule cases below show. For example, 1850 × 0.10 % = 1.85 and 1850 × 0.90 % = 16.65.
#define ZV_L2 "IMP.IBSCBS.GIBSCBS|1850.00|0.10|1.85|0.00|0.00|1.85|0.90|16.65\n"
// On 1850, 1850 × 0.06 % = 1.11 and 1850 × 0.54 % = 9.99.
#define ZV_RED                       \
  "IMP.IBSCBS|200|200050||1850.00\n" \
  "IMP.IBSCBS.GIBSCBS|1850.00|0.10|1.11|0.00|0.00|1.11|0.90|9.99\n"
#define ZV_GOV_TRIB "IMP.IBSCBS.GTRIBCOMPRAGOV|0.10|1.85|0.00|0.00|0.90|16.65\n"
// Any 44-digit key serves as the earlier document that refDFeAnt refers to.
#define ZV_CHAVE "35261211222333000181570010000009991000009991"

}  // namespace casos_reforma

inline const std::vector<CasoReforma>& CasosReforma() {
  using namespace casos_reforma;
  // The static local is built once, on the first call, and its initialisation is thread-safe.
  // Callers share the same vector by reference.
  static const std::vector<CasoReforma> casos = {
      {"certo", [](zv::TCTe&) {}, ZV_L1 ZV_L2, 100},
      {"reducao_certa", Reducao,
       ZV_RED "IMP.IBSCBS.GIBSUF.GRED|40.00|0.06\nIMP.IBSCBS.GIBSMUN.GRED|40.00|0.00\n"
              "IMP.IBSCBS.GCBS.GRED|40.00|0.54\n",
       100},
      {"310_regime_normal_sem_grupo",
       [](zv::TCTe& c) {
         // The total is cleared along with the group, so the document carries neither.
         c.Imp.IBSCBS.reset();
         c.Imp.vTotDFe = zv::Moeda();
       },
       "", 310},
      {"311_cst_inexistente", [](zv::TCTe& c) { c.Imp.IBSCBS->CST = "999"; },
       "IMP.IBSCBS|999|000001||1850.00\n" ZV_L2, 311},
      {"312_cclasstrib_inexistente", [](zv::TCTe& c) { c.Imp.IBSCBS->cClassTrib = "000999"; },
       "IMP.IBSCBS|000|000999||1850.00\n" ZV_L2, 312},
      {"312_cclasstrib_sem_uso_em_cte", [](zv::TCTe& c) { c.Imp.IBSCBS->cClassTrib = "000006"; },
       "IMP.IBSCBS|000|000006||1850.00\n" ZV_L2, 312},
      {"313_cclasstrib_de_outro_cst", [](zv::TCTe& c) { c.Imp.IBSCBS->cClassTrib = "200050"; },
       "IMP.IBSCBS|000|200050||1850.00\n" ZV_L2, 313},
      {"314_gibscbs_vedado",
       [](zv::TCTe& c) {
         c.Imp.IBSCBS->CST = "410";
         c.Imp.IBSCBS->cClassTrib = "410001";
       },
       "IMP.IBSCBS|410|410001||1850.00\n" ZV_L2, 314},
      {"315_gibscbs_exigido", [](zv::TCTe& c) { c.Imp.IBSCBS->gIBSCBS.reset(); }, ZV_L1, 315},
      {"316_aliquota_ibs_uf",
       [](zv::TCTe& c) {
         // A consistent value at the wrong rate: 1500 × 0.05 % = 0.75, and in TXT 1850 × 0.05 % =
         // 0.925, rounded to 0.93.
         G(c).gIBSUF.pIBSUF = Valor(0.05);
         G(c).gIBSUF.vIBSUF = Valor(0.75);
         G(c).vIBS = Valor(0.75);
       },
       ZV_L1 "IMP.IBSCBS.GIBSCBS|1850.00|0.05|0.93|0.00|0.00|0.93|0.90|16.65\n", 316},
      {"321_aliquota_ibs_mun",
       [](zv::TCTe& c) {
         G(c).gIBSMun.pIBSMun = Valor(0.05);
         G(c).gIBSMun.vIBSMun = Valor(0.75);
         // vIBS is kept as the sum of its parts, 1.50 + 0.75, so only the Mun rate breaks a rule.
         G(c).vIBS = Valor(2.25);
       },
       ZV_L1 "IMP.IBSCBS.GIBSCBS|1850.00|0.10|1.85|0.05|0.93|2.78|0.90|16.65\n", 321},
      {"326_aliquota_cbs",
       [](zv::TCTe& c) {
         G(c).gCBS.pCBS = Valor(0.8);
         G(c).gCBS.vCBS = Valor(12);
       },
       ZV_L1 "IMP.IBSCBS.GIBSCBS|1850.00|0.10|1.85|0.00|0.00|1.85|0.80|14.80\n", 326},
      {"317_soma_do_ibs", [](zv::TCTe& c) { G(c).vIBS = Valor(1.6); },
       ZV_L1 "IMP.IBSCBS.GIBSCBS|1850.00|0.10|1.85|0.00|0.00|1.95|0.90|16.65\n", 317},
      {"318_valor_ibs_uf",
       [](zv::TCTe& c) {
         G(c).gIBSUF.vIBSUF = Valor(1.6);
         // vIBS follows the wrong UF value, so the sum rule (317) still holds.
         G(c).vIBS = Valor(1.6);
       },
       ZV_L1 "IMP.IBSCBS.GIBSCBS|1850.00|0.10|1.95|0.00|0.00|1.95|0.90|16.65\n", 318},
      {"323_valor_ibs_mun",
       [](zv::TCTe& c) {
         G(c).gIBSMun.vIBSMun = Valor(0.1);
         // The Mun rate stays 0 % while its value is 0.10, and vIBS = 1.50 + 0.10 keeps the sum
         // right.
         G(c).vIBS = Valor(1.6);
       },
       ZV_L1 "IMP.IBSCBS.GIBSCBS|1850.00|0.10|1.85|0.00|0.10|1.95|0.90|16.65\n", 323},
      {"327_valor_cbs", [](zv::TCTe& c) { G(c).gCBS.vCBS = Valor(13.6); },
       ZV_L1 "IMP.IBSCBS.GIBSCBS|1850.00|0.10|1.85|0.00|0.00|1.85|0.90|16.75\n", 327},
      {"319_diferimento_vedado_ibs_uf",
       [](zv::TCTe& c) {
         // Deferral groups with zero values under CST 000. The UF, Mun and CBS variants differ
         // only in which group is filled.
         Criar(G(c).gIBSUF.gDif) = {Valor(0), Valor(0)};
       },
       ZV_L1 ZV_L2 "IMP.IBSCBS.GIBSUF.GDIF|0.00|0.00\n", 319},
      {"324_diferimento_vedado_ibs_mun",
       [](zv::TCTe& c) {
         Criar(G(c).gIBSMun.gDif) = {Valor(0), Valor(0)};
       },
       ZV_L1 ZV_L2 "IMP.IBSCBS.GIBSMUN.GDIF|0.00|0.00\n", 324},
      {"328_diferimento_vedado_cbs",
       [](zv::TCTe& c) {
         Criar(G(c).gCBS.gDif) = {Valor(0), Valor(0)};
       },
       ZV_L1 ZV_L2 "IMP.IBSCBS.GCBS.GDIF|0.00|0.00\n", 328},
      {"389_reducao_vedada_pelo_cst",
       [](zv::TCTe& c) {
         // A reduction group is added while the CST stays 000.
         Criar(G(c).gIBSUF.gRed) = {Valor(0), Valor(0.1)};
       },
       ZV_L1 ZV_L2 "IMP.IBSCBS.GIBSUF.GRED|0.00|0.10\n", 389},
      {"389_reducao_exigida_pelo_cst",
       [](zv::TCTe& c) {
         // Only the UF reduction is dropped, so the UF value goes back to the full rate: 1500 ×
         // 0.10 % = 1.50.
         Reducao(c);
         G(c).gIBSUF.gRed.reset();
         G(c).gIBSUF.vIBSUF = Valor(1.5);
         G(c).vIBS = Valor(1.5);
       },
       ZV_RED "IMP.IBSCBS.GIBSMUN.GRED|40.00|0.00\nIMP.IBSCBS.GCBS.GRED|40.00|0.54\n", 389},
      {"391_reducao_de_outro_percentual",
       [](zv::TCTe& c) {
         Reducao(c);
         // Mun's rate is 0, so its value stays 0 whatever the percentage.
         G(c).gIBSMun.gRed->pRedAliq = Valor(50);
       },
       ZV_RED "IMP.IBSCBS.GIBSUF.GRED|40.00|0.06\nIMP.IBSCBS.GIBSMUN.GRED|50.00|0.00\n"
              "IMP.IBSCBS.GCBS.GRED|40.00|0.54\n",
       391},
      {"390_aliquota_efetiva_ibs_uf",
       [](zv::TCTe& c) {
         Reducao(c);
         // 1500 × 0.07 % = 1.05, and in TXT 1850 × 0.07 % = 1.295, rounded to 1.30.
         G(c).gIBSUF.gRed->pAliqEfet = Valor(0.07);
         G(c).gIBSUF.vIBSUF = Valor(1.05);
         G(c).vIBS = Valor(1.05);
       },
       "IMP.IBSCBS|200|200050||1850.00\n"
       "IMP.IBSCBS.GIBSCBS|1850.00|0.10|1.30|0.00|0.00|1.30|0.90|9.99\n"
       "IMP.IBSCBS.GIBSUF.GRED|40.00|0.07\nIMP.IBSCBS.GIBSMUN.GRED|40.00|0.00\n"
       "IMP.IBSCBS.GCBS.GRED|40.00|0.54\n",
       390},
      {"394_aliquota_efetiva_cbs",
       [](zv::TCTe& c) {
         Reducao(c);
         // The unreduced rate: 1500 × 0.90 % = 13.50, and 1850 × 0.90 % = 16.65 in TXT.
         G(c).gCBS.gRed->pAliqEfet = Valor(0.9);
         G(c).gCBS.vCBS = Valor(13.5);
       },
       "IMP.IBSCBS|200|200050||1850.00\n"
       "IMP.IBSCBS.GIBSCBS|1850.00|0.10|1.11|0.00|0.00|1.11|0.90|16.65\n"
       "IMP.IBSCBS.GIBSUF.GRED|40.00|0.06\nIMP.IBSCBS.GIBSMUN.GRED|40.00|0.00\n"
       "IMP.IBSCBS.GCBS.GRED|40.00|0.90\n",
       394},
      {"398_compra_governamental_sem_tributo", [](zv::TCTe& c) { CompraGov(c, 1); },
       ZV_L1 ZV_L2 "IDE.GCOMPRAGOV|1|10.00|1\n", 398},
      {"399_tributo_sem_compra_governamental", TributoGov, ZV_L1 ZV_L2 ZV_GOV_TRIB, 399},
      {"refdfeant_vedado_na_operacao_1",
       [](zv::TCTe& c) {
         CompraGov(c, 1);
         TributoGov(c);
         // Operation type 1 carrying a referenced earlier document.
         c.Ide.gCompraGov->refDFeAnt = {ZV_CHAVE};
       },
       ZV_L1 ZV_L2 ZV_GOV_TRIB "IDE.GCOMPRAGOV|1|10.00|1\nIDE.GCOMPRAGOV.REFDFEANT|" ZV_CHAVE "\n",
       999},
      {"refdfeant_exigido_na_operacao_2",
       [](zv::TCTe& c) {
         // Operation type 2 with no refDFeAnt.
         CompraGov(c, 2);
         TributoGov(c);
       },
       ZV_L1 ZV_L2 ZV_GOV_TRIB "IDE.GCOMPRAGOV|1|10.00|2\n", 999},
      {"gtribregular_vedado_pelo_cclasstrib",
       [](zv::TCTe& c) {
         // Regular taxation at the base rates on 1500, matching the TXT line's 1.85 and 16.65 on
         // 1850.
         zv::TgTribRegular& r = Criar(G(c).gTribRegular);
         r.CSTReg = "000";
         r.cClassTribReg = "000001";
         r.pAliqEfetRegIBSUF = Valor(0.1);
         r.vTribRegIBSUF = Valor(1.5);
         r.pAliqEfetRegCBS = Valor(0.9);
         r.vTribRegCBS = Valor(13.5);
       },
       ZV_L1 ZV_L2 "IMP.IBSCBS.GTRIBREGULAR|000|000001|0.10|1.85|0.00|0.00|0.90|16.65\n", 999},
      {"gestornocred_exigido_pelo_cclasstrib",
       [](zv::TCTe& c) {
         // Unlike case 314, the group is also removed under CST 410.
         c.Imp.IBSCBS->CST = "410";
         c.Imp.IBSCBS->cClassTrib = "410026";
         c.Imp.IBSCBS->gIBSCBS.reset();
       },
       "IMP.IBSCBS|410|410026||1850.00\n", 999},
      {"360_total_ausente", [](zv::TCTe& c) { c.Imp.vTotDFe = zv::Moeda(); }, nullptr, 360},
      {"365_total_com_tributos_em_2026", [](zv::TCTe& c) { c.Imp.vTotDFe = Valor(1515); },
       "IMP.IBSCBS|000|000001||1868.50\n" ZV_L2, 365},
  };
  // Case 365 sets the total to 1515 = 1500 + 1.50 + 13.50, and in TXT to 1868.50 = 1850 + 1.85 +
  // 16.65.
  return casos;
}

#undef ZV_L1
#undef ZV_L2
#undef ZV_RED
#undef ZV_GOV_TRIB
#undef ZV_CHAVE

}  // namespace zvtest
