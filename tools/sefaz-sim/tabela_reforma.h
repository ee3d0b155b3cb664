#pragma once
// The simulated authority's copy of the IBS/CBS classification table and of the nominal rates in
// force by year, read from the folder Tabelas beside the simulator (cst.csv, cclasstrib.csv,
// aliquotas-ibscbs.csv) when the first CT-e with the IBSCBS group arrives. Amounts are kept as
// ten-thousandths.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zv::sim {

// "0.9" -> 9000; nothing for a text that is not a plain decimal with up to four places.
std::optional<std::int64_t> DecimalDoTexto(std::string_view texto);

struct LinhaCST {
  char gIBSCBS = ' ', gRed = ' ', gDif = ' ';  // '1' required, '0' not allowed, ' ' unknown
};

struct LinhaCClassTrib {
  std::string cst, tipoAliquota, indCTe, dFimVig, gTribRegular, gEstornoCred;
  std::optional<std::int64_t> pRedIBS, pRedCBS;
};

struct AliquotasDoAno {
  std::optional<std::int64_t> uf, mun, cbs;
};

struct TabelaReforma {
  std::map<std::string, LinhaCST> cst;
  std::map<std::string, LinhaCClassTrib> cClassTrib;
  std::map<int, AliquotasDoAno> aliquotas;
};

// Read once; raises zv::Erro when a file is missing or unreadable.
const TabelaReforma& TabelaDoSimulador();

}  // namespace zv::sim
