// docs/projeto-relatorio.md lists the connections and columns a report project can read; the
// list is the data module's own, so a column added or renamed in the code must show there too.
#include <gtest/gtest.h>

#include <fstream>

#include "printing/cte_impressao.h"
#include "support/test_support.h"

namespace {

constexpr const char* kConexoes[] = {
    "rvccCTe_ide",     "rvccCTe_emit",           "rvccCTe_rem",
    "rvccCTe_dest",    "rvccCTe_infGlobalizado", "rvccCTe_rec_exp",
    "rvccCTe_tom",     "rvccCTe_infCarga",       "rvccCTe_CompsServico",
    "rvccCTe_infDocs", "rvccCTe_IBSCBS",         "rvccCTe_obs",
    "rvccCTe_fluxo",   "rvccCTe_evento",         "rvccCTe_det"};

std::string Tipo(zv::TTipoColuna t) {
  switch (t) {
    case zv::TTipoColuna::Texto:
      return "text";
    case zv::TTipoColuna::Moeda:
      return "money";
    case zv::TTipoColuna::DataHora:
      return "date-time";
    case zv::TTipoColuna::Blob:
      return "bytes";
  }
  return "";
}

// The block between the markers of the page, as the data module declares it.
std::string ListaDoModulo() {
  const auto cte = zvtest::CriarCTeImpressao();
  zv::TdmCTeReport modulo;
  modulo.Documento = cte.get();
  std::string lista = "\n| connection | columns (kind) |\n|---|---|\n";
  for (const char* nome : kConexoes) {
    if (!modulo.Conexao(nome)) return std::string("no connection ") + nome;
    std::string colunas;
    for (const zv::TColuna& c : modulo.Conexao(nome)->Colunas()) {
      colunas += (colunas.empty() ? "" : ", ") + std::string("`") + c.nome + "`";
      if (Tipo(c.tipo) != "text") colunas += " (" + Tipo(c.tipo) + ")";
    }
    lista += "| `" + std::string(nome) + "` | " + colunas + " |\n";
  }
  return lista + "\n";
}

TEST(DocumentacaoRelatorio, ConexoesEColunasSaoAsDoModuloDeDados) {
  const std::string pagina = zvtest::PastaFonte() + "/docs/projeto-relatorio.md";
  const std::string texto = zvtest::LerTexto(pagina);
  const std::string inicio = "<!-- conexoes:inicio -->", fim = "<!-- conexoes:fim -->";
  const std::size_t de = texto.find(inicio), ate = texto.find(fim);
  ASSERT_NE(de, std::string::npos);
  ASSERT_NE(ate, std::string::npos);
  const std::string documentado = texto.substr(de + inicio.size(), ate - de - inicio.size());
  const std::string esperado = ListaDoModulo();
  if (documentado != esperado) {
    // Written beside the build so it can be pasted between the markers.
    std::ofstream(zvtest::PastaBin() + "/../conexoes-relatorio.md") << esperado;
  }
  EXPECT_EQ(documentado, esperado)
      << "paste build/conexoes-relatorio.md between the markers of docs/projeto-relatorio.md";
}

}  // namespace
