/*
 * Collects pointers into infNF, infNFe and infOutros, in that order, replacing AuxListaDocs once
 * built.
 */
#include "document/cte_documentos.h"

namespace zv {

void TInfDoc::RefazerListaDocs() {
  TListaDocs lista;
  for (auto& nf : infNF) lista.emplace_back(&nf);
  for (auto& nfe : infNFe) lista.emplace_back(&nfe);
  for (auto& outro : infOutros) lista.emplace_back(&outro);
  AuxListaDocs = std::move(lista);
}

}  // namespace zv
