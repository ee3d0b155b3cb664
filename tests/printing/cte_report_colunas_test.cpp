// The contract between the DACTE data module and the report project: every connection's name,
// its columns in order with type and width, and its row count in each situation.
#include <gtest/gtest.h>

#include "printing/cte_impressao.h"
#include "printing/cte_report.h"

namespace {

using zv::TTipoColuna;
// Single-letter aliases for the column types keep each expected column on one line; each stands
// for the TTipoColuna value it is initialised with.
constexpr TTipoColuna T = TTipoColuna::Texto;
constexpr TTipoColuna M = TTipoColuna::Moeda;
constexpr TTipoColuna D = TTipoColuna::DataHora;
constexpr TTipoColuna B = TTipoColuna::Blob;

// One expected column, compared field by field with the name, type and width that zvtest::Ler
// reports for the same position.
struct Coluna {
  std::string nome;
  TTipoColuna tipo;
  int largura;
};

// Builds the 15 columns of a party in print order, each name prefixed, e.g. Parte("exp_") gives
// exp_CNPJ, exp_IE, exp_ISUF through exp_end_desc. It is used bare for the addressee and the
// payer, and with two prefixes for the combined shipper and receiver connection.
std::vector<Coluna> Parte(const std::string& prefixo) {
  return {{prefixo + "CNPJ", T, 20},  {prefixo + "IE", T, 20},    {prefixo + "ISUF", T, 20},
          {prefixo + "xNome", T, 60}, {prefixo + "fone", T, 20},  {prefixo + "xLgr", T, 60},
          {prefixo + "nro", T, 60},   {prefixo + "xCpl", T, 60},  {prefixo + "xBairro", T, 60},
          {prefixo + "cMun", T, 7},   {prefixo + "xMun", T, 60},  {prefixo + "CEP", T, 10},
          {prefixo + "UF", T, 2},     {prefixo + "xPais", T, 60}, {prefixo + "end_desc", T, 999}};
}

// The sender's columns: a party's without the free-zone registration.
std::vector<Coluna> Remetente() {
  auto c = Parte("");
  // Removes the third entry, ISUF, leaving 14 columns. The index depends on Parte's order, so
  // reordering Parte changes which column the sender loses.
  c.erase(c.begin() + 2);
  return c;
}

// Produces 32 columns in all. First come 12 interleaved pairs, CompValorNome1, CompValorVlr1 and
// so on up to CompValorVlr12. The names are text of width 20 and the values are currency of width
// 20.
std::vector<Coluna> Componentes() {
  std::vector<Coluna> c;
  for (int n = 1; n <= 12; ++n) {
    c.push_back({"CompValorNome" + std::to_string(n), T, 20});
    c.push_back({"CompValorVlr" + std::to_string(n), M, 20});
  }
  // The service totals and ICMS columns follow the twelve pairs in this fixed order, so the report
  // reads them by position after the components.
  for (Coluna x : std::vector<Coluna>{{"VlrTotalServ", M, 20},
                                      {"VlrTotalRec", M, 20},
                                      {"SitTrib", T, 60},
                                      {"BaseCalculo", M, 20},
                                      {"AliqICMS", M, 20},
                                      {"VlrICMS", M, 20},
                                      {"PercRedBCC", M, 20},
                                      {"VlrCred", M, 20}})
    c.push_back(x);
  return c;
}

// One connection carries both parties: the shipper's 15 columns with exp_ come first, then the
// receiver's 15 with rec_, 30 in all.
std::vector<Coluna> RecExp() {
  auto c = Parte("exp_");
  for (auto& x : Parte("rec_")) c.push_back(x);
  return c;
}

// A connection's name with the exact list of columns it must expose, in order.
struct Contrato {
  std::string conexao;
  std::vector<Coluna> colunas;
};

class ColunasDasConexoes : public ::testing::TestWithParam<Contrato> {};

// Reads the connection through a module pointed at the sample CT-e. The connection must report its
// columns for that document, so the contract is checked against real data rather than an empty
// module.
TEST_P(ColunasDasConexoes, NomesTiposELargurasNaOrdem) {
  auto cte = zvtest::CriarCTeImpressao();
  zv::TdmCTeReport modulo;
  modulo.Documento = cte.get();
  const auto lidas = zvtest::Ler(modulo, GetParam().conexao);
  const auto& esperadas = GetParam().colunas;
  // ASSERT rather than EXPECT: when the counts differ the test stops, so the indexed loop below
  // never reads past the end of lidas.colunas.
  ASSERT_EQ(lidas.colunas.size(), esperadas.size());
  for (std::size_t i = 0; i < esperadas.size(); ++i) {
    // Names the expected column in every failure raised inside this iteration, so a mismatch
    // points at the column and not only at an index.
    SCOPED_TRACE(esperadas[i].nome);
    EXPECT_EQ(lidas.colunas[i].nome, esperadas[i].nome);
    EXPECT_EQ(lidas.colunas[i].tipo, esperadas[i].tipo);
    EXPECT_EQ(lidas.colunas[i].largura, esperadas[i].largura);
  }
}

// One test per connection. The last lambda names each test after its connection, so connection
// names must stay unique and usable as test names.
INSTANTIATE_TEST_SUITE_P(
    Contrato, ColunasDasConexoes,
    ::testing::Values(
        Contrato{"rvccCTe_ide",
                 {{"chave", T, 44},
                  {"chave_desc", T, 60},
                  {"cUF", T, 2},
                  {"cCT", T, 9},
                  {"CFOP", T, 4},
                  {"natOp", T, 100},
                  {"forPag", T, 1},
                  {"forPag_desc", T, 20},
                  {"mod", T, 2},
                  {"serie", T, 3},
                  {"nCT", T, 3},
                  {"dhEmi", D, 0},
                  {"tpImp", T, 1},
                  {"tpEmis", T, 1},
                  {"cDV", T, 1},
                  {"tpAmb", T, 1},
                  {"tpAmb_desc", T, 100},
                  {"tpCTe", T, 1},
                  {"tpCTe_desc", T, 20},
                  {"procEmi", T, 1},
                  {"verProc", T, 20},
                  {"refCTE", T, 44},
                  {"cMunEnv", T, 7},
                  {"xMunEnv", T, 60},
                  {"UFEnv", T, 2},
                  {"modal", T, 1},
                  {"modal_desc", T, 20},
                  {"tpServ", T, 1},
                  {"tpServ_desc", T, 20},
                  {"cMunIni", T, 7},
                  {"xMunIni", T, 60},
                  {"UFIni", T, 2},
                  {"cMunFim", T, 7},
                  {"xMunFim", T, 60},
                  {"UFFim", T, 2},
                  {"retira", T, 1},
                  {"toma", T, 1},
                  {"toma_desc", T, 20},
                  {"nProtCTe", T, 20},
                  {"indGlobalizado", T, 3},
                  {"infGlobalizado", T, 256},
                  {"xObs", T, 4000},
                  {"sistema", T, 100},
                  {"LabelProtCanc", T, 100},
                  {"ProtCanc", T, 20},
                  {"dhRecbto", T, 19},
                  {"MarcaAmbiente", T, 100},
                  {"MarcaCancelamento", T, 100},
                  {"QRCodeImg", B, 60},
                  {"ObsCont", T, 1000},
                  {"ObsFisco", T, 1000}}},
        Contrato{"rvccCTe_emit",
                 {{"CNPJ", T, 20},
                  {"IE", T, 20},
                  {"xNome", T, 60},
                  {"xLgr", T, 60},
                  {"nro", T, 60},
                  {"xCpl", T, 60},
                  {"xBairro", T, 60},
                  {"cMun", T, 7},
                  {"xMun", T, 60},
                  {"CEP", T, 10},
                  {"UF", T, 2},
                  {"xPais", T, 60},
                  {"fone", T, 20},
                  {"end_desc", T, 999},
                  {"logotipo", T, 255},
                  {"RNTRC", T, 10}}},
        Contrato{"rvccCTe_rem", Remetente()}, Contrato{"rvccCTe_dest", Parte("")},
        Contrato{"rvccCTe_tom", Parte("")}, Contrato{"rvccCTe_rec_exp", RecExp()},
        Contrato{"rvccCTe_infGlobalizado", {{"xObs", T, 256}}},
        Contrato{"rvccCTe_infCarga",
                 {{"vCarga", M, 20},
                  {"proPred", T, 60},
                  {"xOutCat", T, 30},
                  {"PesoBruto", T, 20},
                  {"PesoBaseCalculo", T, 20},
                  {"PesoAferido", T, 20},
                  {"Cubagem", T, 20},
                  {"QteVolumes", T, 20}}},
        Contrato{"rvccCTe_CompsServico", Componentes()},
        Contrato{"rvccCTe_infDocs",
                 {{"TpDoc", T, 60}, {"CNPJCPFEmitente", T, 60}, {"SerieNroDocumento", T, 10}}},
        Contrato{"rvccCTe_fluxo",
                 {{"xOrig", T, 60}, {"xPass", T, 4000}, {"xDest", T, 60}, {"xRota", T, 10}}}),
    [](const auto& info) { return info.param.conexao; });

// A named change to the sample CT-e and the row counts it must produce. Only the connections
// listed in linhas are checked; any other connection is left unverified in that situation.
struct Situacao {
  const char* nome;
  void (*preparar)(zv::TCTe&);
  std::map<std::string, int> linhas;
};

class LinhasDasConexoes : public ::testing::TestWithParam<Situacao> {};

// preparar edits the document before the module is pointed at it, so every read below sees the
// changed CT-e.
TEST_P(LinhasDasConexoes, QuantidadeDeLinhas) {
  auto cte = zvtest::CriarCTeImpressao();
  GetParam().preparar(*cte);
  zv::TdmCTeReport modulo;
  modulo.Documento = cte.get();
  // The structured binding walks the map in key order; the order of the checks does not matter
  // because each Ler is independent.
  for (const auto& [conexao, linhas] : GetParam().linhas) {
    SCOPED_TRACE(conexao);
    EXPECT_EQ(zvtest::Ler(modulo, conexao).linhas, linhas);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Situacoes, LinhasDasConexoes,
    ::testing::Values(
        Situacao{"CTeCompleto",
                 [](zv::TCTe&) {},
                 {{"rvccCTe_ide", 1},
                  {"rvccCTe_emit", 1},
                  {"rvccCTe_rem", 1},
                  {"rvccCTe_dest", 1},
                  {"rvccCTe_tom", 1},
                  {"rvccCTe_rec_exp", 1},
                  {"rvccCTe_infGlobalizado", 0},
                  {"rvccCTe_infCarga", 1},
                  {"rvccCTe_CompsServico", 1},
                  {"rvccCTe_fluxo", 1},
                  // two NF-e and the two previous documents
                  {"rvccCTe_infDocs", 4}}},
        Situacao{"SemExpedidorNemRecebedor",
                 [](zv::TCTe& c) {
                   // With both parties removed the combined connection has no row. SoRecebedor
                   // shows that one of the two is enough for a single row.
                   c.Exped.reset();
                   c.Receb.reset();
                 },
                 {{"rvccCTe_rec_exp", 0}}},
        Situacao{
            "SemFluxoDaCarga", [](zv::TCTe& c) { c.Compl->fluxo.reset(); }, {{"rvccCTe_fluxo", 0}}},
        Situacao{"SoRecebedor", [](zv::TCTe& c) { c.Exped.reset(); }, {{"rvccCTe_rec_exp", 1}}},
        Situacao{"TomadorPorPapelSemToma4",
                 [](zv::TCTe& c) {
                   // The payer is given by role, and Toma4's toma is cleared, so the payer
                   // connection has no row. TomadorPorPapelComToma4Outros keeps the sample's Toma4
                   // and gets one row despite the same role.
                   c.Ide.Toma03.Toma = zv::tmRemetente;
                   c.Ide.Toma4.toma = zv::tmNull;
                 },
                 {{"rvccCTe_tom", 0}}},
        Situacao{"TomadorPorPapelComToma4Outros",
                 [](zv::TCTe& c) { c.Ide.Toma03.Toma = zv::tmRemetente; },
                 {{"rvccCTe_tom", 1}}},
        Situacao{"SemConteudoNormal",
                 [](zv::TCTe& c) {
                   // Without the normal content, the cargo, document and globalised connections
                   // are all empty, even with the globalised indicator switched on.
                   c.Ide.indGlobalizado = true;
                   c.infCTeNorm.reset();
                 },
                 {{"rvccCTe_infCarga", 0}, {"rvccCTe_infDocs", 0}, {"rvccCTe_infGlobalizado", 0}}},
        Situacao{"GlobalizadoComTexto",
                 [](zv::TCTe& c) {
                   // Together with the next two situations, this shows that a globalised row needs
                   // both the indicator and text that is not blank. Spaces only, or text without
                   // the indicator, give 0 rows.
                   c.Ide.indGlobalizado = true;
                   c.infCTeNorm->infGlobalizado.xObs = "PROCEDIMENTO ESPECIAL";
                 },
                 {{"rvccCTe_infGlobalizado", 1}}},
        Situacao{"GlobalizadoComTextoEmBranco",
                 [](zv::TCTe& c) {
                   c.Ide.indGlobalizado = true;
                   c.infCTeNorm->infGlobalizado.xObs = "   ";
                 },
                 {{"rvccCTe_infGlobalizado", 0}}},
        Situacao{"TextoGlobalizadoSemIndicador",
                 [](zv::TCTe& c) { c.infCTeNorm->infGlobalizado.xObs = "TEXTO"; },
                 {{"rvccCTe_infGlobalizado", 0}}},
        Situacao{"DuasNFeUmaNFPapelEUmaDeclaracao",
                 [](zv::TCTe& c) {
                   // Adds one paper NF and one other document to the four rows of the complete
                   // sample, giving 6.
                   c.infCTeNorm->infDoc.infNF.Add();
                   c.infCTeNorm->infDoc.infOutros.Add();
                 },
                 {{"rvccCTe_infDocs", 6}}}),
    [](const auto& info) { return std::string(info.param.nome); });

// An unknown name yields nullptr. The lookup ignores case: the all-capitals name still returns the
// address of the rvccCTe_ide member itself.
TEST(ConexoesDoModulo, NomesDesconhecidosNaoExistem) {
  zv::TdmCTeReport modulo;
  EXPECT_EQ(modulo.Conexao("outra"), nullptr);
  EXPECT_EQ(modulo.Conexao("RVCCCTE_IDE"), &modulo.rvccCTe_ide);
}

}  // namespace
