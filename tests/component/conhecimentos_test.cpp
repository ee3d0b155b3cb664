// The component's document collection: presets, generation with signing, validation, the send
// operation against the simulator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "component/zevu_cte.h"
#include "document/tabela_hosts.h"
#include "platform/erro.h"
#include "support/cte_exemplo.h"
#include "support/pki.h"
#include "support/simulador_sefaz.h"
#include "support/test_support.h"

using namespace zv;
namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary folder holding a certificate copy and a component for the
// example issuer. It saves XML under xml/ and processed files under autorizados/ for SP, and
// trusts the test PKI's CA bundle.
class ComponenteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto& pki = zvtest::Pki();
    // Overwrite is 1, so this test's password replaces any value already in the environment.
    setenv("ZEVUVAR_CERT_SENHA", pki.senha.c_str(), 1);
    fs::create_directory(tmp_.Arquivo("certificados"));
    // The folder is fresh for each test, so the copy never meets an existing target.
    fs::copy_file(pki.Pfx("empresa"), tmp_.Arquivo("certificados/empresa.pfx"));
    cte_ = std::make_unique<TZevuCTe>(zvtest::kCnpjEmitenteExemplo);
    TConfiguracoes& c = cte_->Configuracoes;
    c.Certificados.Caminho = tmp_.Arquivo("certificados");
    c.Geral.SetPathSalvar(tmp_.Arquivo("xml"));
    c.Geral.TZD = "-03:00";
    c.Geral.PathSalvarXML = tmp_.Arquivo("autorizados/");
    c.WebServices.SetUF("SP");
    c.WebServices.ArquivoCA = pki.caBundle;
    // The examples change the number, so their check digit is recomputed.
    cte_->Conhecimentos.GerarErroSeDVErrado = false;
  }

  // The item is added to the collection and then filled with the road example, and only its number
  // is changed.
  Conhecimento& NovoDocumento(int numero) {
    Conhecimento& item = cte_->Conhecimentos.Adicionar();
    zvtest::PreencherCTeRodoviario(item.CTe);
    item.CTe.Ide.nCT = numero;
    return item;
  }

  // Names come back sorted; they are empty when xml/ was never created, so "nothing saved" reads
  // the same whether or not the folder exists.
  std::vector<std::string> Enviados() const {
    std::vector<std::string> nomes;
    if (fs::exists(tmp_.Arquivo("xml")))
      for (const auto& e : fs::directory_iterator(tmp_.Arquivo("xml")))
        nomes.push_back(e.path().filename().string());
    std::sort(nomes.begin(), nomes.end());
    return nomes;
  }

  // tmp_ is declared before cte_, so the component is destroyed first.
  zvtest::PastaTemporaria tmp_;
  std::unique_ptr<TZevuCTe> cte_;
};

}  // namespace

TEST_F(ComponenteTest, NovoItemTomaAmbienteEFormaDasConfiguracoes) {
  cte_->Configuracoes.WebServices.SetAmbiente(taProducao);
  cte_->Configuracoes.Geral.SetFormaEmissao(teContingencia);
  cte_->Configuracoes.Geral.TZD = "-03:00";
  Conhecimento& item = cte_->Conhecimentos.Adicionar();
  EXPECT_EQ(item.CTe.Ide.tpAmb, taProducao);
  EXPECT_EQ(item.CTe.Ide.tpEmis, teContingencia);
  EXPECT_EQ(item.CTe.Ide.tpCTe, tcNormal);
  EXPECT_EQ(item.CTe.Ide.modelo, "57");
  EXPECT_EQ(item.CTe.Ide.verProc, "1.0.0.0");
  EXPECT_EQ(item.CTe.TZD, "-03:00");
  // Only index 0 exists after one Adicionar, so index 1 must throw.
  EXPECT_THROW(cte_->Conhecimentos.Items(1), Erro);
}

TEST_F(ComponenteTest, GerarCTeAssinaESalvaConformeSalvar) {
  NovoDocumento(101);
  NovoDocumento(102);
  cte_->Configuracoes.Geral.Salvar = false;
  // With Salvar off, generating signs but writes nothing to xml/.
  cte_->Conhecimentos.GerarCTe();
  EXPECT_TRUE(Enviados().empty());
  cte_->Configuracoes.Geral.Salvar = true;
  cte_->Conhecimentos.GerarCTe();
  cte_->Conhecimentos.Validar();
  ASSERT_EQ(Enviados().size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const Conhecimento& item = cte_->Conhecimentos.Items(i);
    EXPECT_NE(item.XML().find("<Signature"), std::string::npos);
    EXPECT_EQ(item.XML().find("<?xml"), std::string::npos);
    // The saved file is the signed XML without a declaration plus CRLF, named by the item's key.
    EXPECT_EQ(zvtest::LerTexto(tmp_.Arquivo("xml/" + item.Chave() + "-cte.xml")),
              item.XML() + "\r\n");
  }
}

TEST_F(ComponenteTest, FalhasDeAssinaturaEDeValidacao) {
  Conhecimento& item = NovoDocumento(7);
  cte_->Configuracoes.Certificados.Caminho = tmp_.Arquivo("nao-existe");
  try {
    // The certificate folder does not exist, so signing fails and the message names the document
    // number.
    cte_->Conhecimentos.GerarCTe();
    FAIL();
  } catch (const Erro& e) {
    EXPECT_EQ(
        std::string(e.what()).rfind("Falha ao assinar Conhecimento de Transporte Eletrônico 7", 0),
        0u)
        << e.what();
  }
  TZevuCTe outro(zvtest::kCnpjEmitenteExemplo);
  outro.Configuracoes.Certificados.Caminho = tmp_.Arquivo("certificados");
  outro.Conhecimentos.GerarErroSeDVErrado = false;
  outro.Configuracoes.Geral.TZD = "-03:00";
  Conhecimento& ruim = outro.Conhecimentos.Adicionar();
  zvtest::PreencherCTeRodoviario(ruim.CTe);
  ruim.CTe.Ide.nCT = 8;
  // Validar is called without GerarCTe, and its message gives the number and a CRLF, then details
  // that name the bad field.
  ruim.CTe.Ide.CFOP = 99;  // not a CFOP the schema accepts
  try {
    outro.Conhecimentos.Validar();
    FAIL();
  } catch (const Erro& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Falha na validação dos dados do conhecimento 8\r\n", 0),
              0u)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("CFOP"), std::string::npos) << e.what();
  }
  (void)item;
}

TEST_F(ComponenteTest, EnviarGeraTodosEnviaOPrimeiroEGuardaOProcessado) {
  zvtest::PastaTemporaria dados;
  zvtest::SimuladorSefaz sefaz(dados.Caminho());
  zvtest::GravarTexto(tmp_.Arquivo("webservices.ini"), "[Geral]\nTodos=" + sefaz.Url() + "\n");
  // Every service address is sent to the simulator; the table is loaded for the whole process, not
  // only for this test.
  TabelaHosts::CarregarDoProcesso(tmp_.Arquivo("webservices.ini"));
  NovoDocumento(201);
  NovoDocumento(202);
  cte_->Configuracoes.Geral.Salvar = false;
  // Both documents are signed, and a signed "-ass.xml" copy of each reaches xml/ even with Salvar
  // off. Only the first document is sent, so only its processed file lands in autorizados/.
  ASSERT_TRUE(cte_->Enviar(201));
  const Conhecimento& primeiro = cte_->Conhecimentos.Items(0);
  const Conhecimento& segundo = cte_->Conhecimentos.Items(1);
  EXPECT_TRUE(primeiro.Confirmada());
  EXPECT_FALSE(segundo.Confirmada());
  // Only the signed copies when Salvar is off.
  EXPECT_EQ(Enviados(), (std::vector<std::string>{primeiro.Chave() + "-ass.xml",
                                                  segundo.Chave() + "-ass.xml"}));
  EXPECT_TRUE(fs::exists(tmp_.Arquivo("autorizados/" + primeiro.Chave() + "-cte.xml")));
  EXPECT_FALSE(fs::exists(tmp_.Arquivo("autorizados/" + segundo.Chave() + "-cte.xml")));
}
