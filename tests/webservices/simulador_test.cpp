// The web services end to end against the SEFAZ simulator on loopback: real TLS with the test
// PKI, real signed CT-e, the simulator's own schema, signature and business checks.
#include <gtest/gtest.h>

#include <filesystem>

#include "document/cte_escritor.h"
#include "document/tabela_hosts.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "security/assinatura.h"
#include "security/validacao_schema.h"
#include "support/cte_exemplo.h"
#include "support/pki.h"
#include "support/simulador_sefaz.h"
#include "webservices/configuracoes_componente.h"
#include "webservices/mensagem_erro.h"
#include "webservices/proc_cte.h"
#include "webservices/web_services.h"

namespace {

namespace fs = std::filesystem;
using zvtest::Pki;

const char* const kPrefixoStatus =
    "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.\r\n- ";

// A signed road CT-e of the test issuer, as the component holds it after generating it.
zvtest::DocumentoTeste DocumentoAssinado(const zv::CertificadoPtr& certificado, int numero,
                                         zv::TpcnTipoAmbiente ambiente = zv::taHomologacao) {
  auto cte = zvtest::CriarCTeRodoviario();
  cte->Ide.nCT = numero;
  cte->Ide.tpAmb = ambiente;
  zv::TCTeW escritor(*cte);
  escritor.GerarXml();
  std::string assinado = zv::AssinarDocumento(zv::TVarianteAssinatura::vaCTe,
                                              escritor.Gerador.ArquivoFormatoXML, *certificado);
  for (const char* declaracao :
       {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>", "<?xml version=\"1.0\"?>"})
    assinado = zv::SubstituirTodos(assinado, declaracao, "");
  zvtest::DocumentoTeste doc;
  doc.xml = assinado;
  doc.id = cte->infCTe.ID;
  return doc;
}

class Simulador : public ::testing::Test {
 protected:
  Simulador() {
    fs::create_directory(pasta.Arquivo("dados"));
    fs::create_directory(pasta.Arquivo("xml"));
    comp.conf.uf = 42;  // SC: the shared virtual authoriser
    comp.conf.pathSalvar = pasta.Arquivo("salvar");
    comp.conf.pathSalvarXML = pasta.Arquivo("xml");
    comp.conf.certificado =
        zv::TCertificado::DePkcs12(zvtest::LerTexto(Pki().Pfx("empresa")), Pki().senha, "empresa");
    comp.conf.arquivoCA = Pki().caBundle;
  }
  ~Simulador() override { zv::TabelaHosts::CarregarDoProcesso(""); }

  // (Re)starts the simulator on the same data folder with the given failure switches.
  zvtest::SimuladorSefaz& Iniciar(const std::vector<std::string>& falhas = {}) {
    sim.reset();
    sim = std::make_unique<zvtest::SimuladorSefaz>(pasta.Arquivo("dados"), falhas);
    zvtest::GravarTexto(pasta.Arquivo("webservices.ini"), "[Geral]\nTodos=" + sim->Url() + "\n");
    zv::TabelaHosts::CarregarDoProcesso(pasta.Arquivo("webservices.ini"));
    return *sim;
  }

  // What the component does after a send: the processed file of a confirmed document, built
  // from the situation answer when the submission was a duplicate.
  bool GravarProcessado(zv::TWebServices& ws, const zvtest::DocumentoTeste& doc) {
    return zv::GravarProcessado(doc.id, doc.XMLAssinado(), ws.Recepcao->ProtocoloAutorizacao, 2,
                                comp.conf.pathSalvarXML);
  }

  std::string ArquivoProcessado(const zvtest::DocumentoTeste& doc) {
    return comp.conf.pathSalvarXML + "/" + doc.id.substr(3) + "-cte.xml";
  }

  zvtest::PastaTemporaria pasta;
  zvtest::ComponenteTeste comp;
  std::unique_ptr<zvtest::SimuladorSefaz> sim;
};

TEST_F(Simulador, StatusEmOperacaoRejeitadoEFalho) {
  // The simulator merges the switches that match a request: one switch per start.
  Iniciar({"status:rejeitar=108*1"});
  zv::TWebServices ws(comp);
  EXPECT_FALSE(ws.StatusServico->Processar());
  EXPECT_EQ(ws.StatusServico->cStat, 108);
  EXPECT_EQ(ws.StatusServico->xMotivo, "Serviço Paralisado Momentaneamente (curto prazo)");

  EXPECT_TRUE(ws.StatusServico->Processar());
  EXPECT_EQ(ws.StatusServico->cStat, 107);
  EXPECT_EQ(ws.StatusServico->xMotivo, "Serviço em Operação");
  EXPECT_EQ(ws.StatusServico->cUF, 42);
  EXPECT_EQ(ws.StatusServico->tpAmb, zv::taHomologacao);

  Iniciar({"status:http500"});
  EXPECT_FALSE(ws.StatusServico->Processar()) << "a SOAP fault is read like any answer";
  EXPECT_EQ(ws.StatusServico->cStat, 0);

  Iniciar({"status:latin1"});
  EXPECT_FALSE(ws.StatusServico->Processar()) << "an answer that is not UTF-8 reads as none";
  EXPECT_EQ(ws.StatusServico->cStat, 0);

  Iniciar({"status:desconectar"});
  EXPECT_EQ(zvtest::MensagemDoErro([&] { ws.StatusServico->Processar(); }),
            std::string(kPrefixoStatus) + "O servidor " + sim->Url() +
                "/ws/CTeStatusServicoV4/CTeStatusServicoV4.asmx encerrou a conexão sem responder");
}

TEST_F(Simulador, AutoridadeQueNaoRespondeTerminaComErroNoTempoLimite) {
  Iniciar({"status:atrasar=2500"});
  comp.conf.timeout = 1;
  zv::TWebServices ws(comp);
  const std::string msg = zvtest::MensagemDoErro([&] { ws.StatusServico->Processar(); });
  EXPECT_EQ(msg.find(std::string(kPrefixoStatus) + "Tempo de espera esgotado na comunicação com " +
                     sim->Url() + "/ws/CTeStatusServicoV4/CTeStatusServicoV4.asmx ("),
            0u)
      << msg;
}

TEST_F(Simulador, CertificadoDoServidorNaoConfiavelEhRecusado) {
  Iniciar();
  comp.conf.arquivoCA = "";
  zv::TWebServices ws(comp);
  const std::string msg = zvtest::MensagemDoErro([&] { ws.StatusServico->Processar(); });
  EXPECT_EQ(msg.find(std::string(kPrefixoStatus) + "Certificado do servidor " + sim->Url() +
                     "/ws/CTeStatusServicoV4/CTeStatusServicoV4.asmx não é confiável; a conexão "
                     "foi recusada ("),
            0u)
      << msg;
}

TEST_F(Simulador, RecepcaoQueAutorizaGravaOProcessadoValidoPeloSchema) {
  Iniciar();
  comp.documentos.push_back(DocumentoAssinado(comp.conf.certificado, 501));
  comp.documentos.push_back(DocumentoAssinado(comp.conf.certificado, 502));
  zv::TWebServices ws(comp);

  ASSERT_TRUE(ws.Enviar(7)) << ws.Recepcao->xMotivo;
  EXPECT_TRUE(comp.documentos[0].confirmada);
  EXPECT_FALSE(comp.documentos[1].confirmada) << "only the first document is sent";
  EXPECT_EQ(ws.Recepcao->cStat, 100);
  EXPECT_EQ(ws.Recepcao->xMotivo, "Autorizado o uso do CT-e");
  EXPECT_EQ(ws.Recepcao->Protocolo.size(), 15u);
  EXPECT_EQ(comp.conf.formaEmissao, 1);

  ASSERT_TRUE(GravarProcessado(ws, comp.documentos[0]));
  const std::string proc = zvtest::LerTexto(ArquivoProcessado(comp.documentos[0]));
  const std::string inicio =
      "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">" +
      comp.documentos[0].xml + "<protCTe versao=\"4.00\"><infProt";
  EXPECT_EQ(proc.substr(0, inicio.size()), inicio);
  EXPECT_TRUE(proc.ends_with("</infProt></protCTe></cteProc>\r\n"));
  EXPECT_NE(proc.find("<nProt>" + ws.Recepcao->Protocolo + "</nProt>"), std::string::npos);
  std::string motivo;
  EXPECT_TRUE(zv::ValidarContraArquivoSchema(
      proc, zvtest::PastaBin() + "/Schemas/procCTe_v4.00.xsd", motivo))
      << motivo;

  // The situation query then finds it authorised, and hands its protocol over.
  ws.Consulta->chCTe = comp.documentos[0].id.substr(3);
  EXPECT_TRUE(ws.Consulta->Processar());
  EXPECT_EQ(ws.Consulta->cStat, 100);
  EXPECT_EQ(ws.Consulta->Protocolo, ws.Recepcao->Protocolo);
  EXPECT_EQ(ws.RetRecepcao->ProtocoloCancelamento, ws.Recepcao->Protocolo);
  ASSERT_TRUE(ws.RetRecepcao->RetConsReciCTe);
  EXPECT_EQ(ws.RetRecepcao->RetConsReciCTe->cStat, 100);

  // A reception answer rebuilt from the situation answer gives the same processed file.
  ws.Recepcao->ResultadoDaConsulta(ws.Consulta.get());
  EXPECT_EQ(ws.Recepcao->RetEnvCTe->cStat, 100);
  EXPECT_EQ(ws.Recepcao->RetEnvCTe->nProt, ws.Recepcao->Protocolo);
  fs::create_directory(pasta.Arquivo("xml2"));
  ASSERT_TRUE(zv::GravarProcessado(comp.documentos[0].id, comp.documentos[0].xml,
                                   ws.Recepcao->RetEnvCTe->infProt, 2, pasta.Arquivo("xml2")));
  EXPECT_EQ(zvtest::LerTexto(pasta.Arquivo("xml2/" + comp.documentos[0].id.substr(3) + "-cte.xml")),
            proc);
}

TEST_F(Simulador, RecepcaoRejeitadaLevantaOMotivoDaAutoridade) {
  Iniciar();
  // A production document sent to the homologation service.
  comp.documentos.push_back(DocumentoAssinado(comp.conf.certificado, 601, zv::taProducao));
  zv::TWebServices ws(comp);
  EXPECT_EQ(zvtest::MensagemDoErro([&] { ws.Enviar(1); }),
            "Rejeição: Ambiente informado diverge do Ambiente de recebimento");
  EXPECT_FALSE(comp.documentos[0].confirmada);
  EXPECT_EQ(ws.Recepcao->cStat, 252);
}

TEST_F(Simulador, DuplicidadeConfirmadaPelaConsultaGravaOProcessadoDaSituacao) {
  Iniciar();
  comp.documentos.push_back(DocumentoAssinado(comp.conf.certificado, 701));
  std::string protocolo;
  {
    zv::TWebServices ws(comp);
    ASSERT_TRUE(ws.Enviar(1));
    protocolo = ws.Recepcao->Protocolo;
  }
  comp.documentos[0].confirmada = false;
  comp.conf.salvar = true;
  fs::create_directory(comp.conf.pathSalvar);
  zv::TWebServices ws(comp);
  ASSERT_TRUE(ws.Enviar(2));
  EXPECT_TRUE(comp.documentos[0].confirmada);
  EXPECT_EQ(ws.Recepcao->RetEnvCTe->cStat, 204);
  EXPECT_EQ(ws.Recepcao->cStat, 100);
  EXPECT_EQ(ws.Recepcao->Protocolo, protocolo);
  EXPECT_EQ(ws.Recepcao->xMotivo, "Autorizado o uso do CT-e");
  EXPECT_EQ(ws.RetRecepcao->Protocolo, protocolo);
  EXPECT_EQ(ws.RetRecepcao->cStat, 100);
  EXPECT_EQ(ws.RetRecepcao->RetConsReciCTe->ProtCTe.at(0).nProt, protocolo);
  const std::string chave = comp.documentos[0].id.substr(3);
  EXPECT_TRUE(fs::exists(comp.conf.pathSalvar + "/" + chave + "-ped-sit.xml"));
  bool resposta = false;
  for (const auto& e : fs::directory_iterator(comp.conf.pathSalvar))
    resposta = resposta || e.path().filename().string().ends_with("-2-rec.xml");
  EXPECT_TRUE(resposta) << "the reception's answer, named after the exchange and the lot";

  ASSERT_TRUE(GravarProcessado(ws, comp.documentos[0]));
  const std::string proc = zvtest::LerTexto(ArquivoProcessado(comp.documentos[0]));
  EXPECT_NE(proc.find("<nProt>" + protocolo + "</nProt>"), std::string::npos);
  std::string motivo;
  EXPECT_TRUE(zv::ValidarContraArquivoSchema(
      proc, zvtest::PastaBin() + "/Schemas/procCTe_v4.00.xsd", motivo))
      << motivo;
}

TEST_F(Simulador, DuplicidadeCujaSituacaoNaoEh100LevantaOMotivoDaSituacao) {
  Iniciar();
  comp.documentos.push_back(DocumentoAssinado(comp.conf.certificado, 801));
  {
    zv::TWebServices ws(comp);
    ASSERT_TRUE(ws.Enviar(1));
  }
  Iniciar({"consulta:rejeitar=217"});
  comp.documentos[0].confirmada = false;
  zv::TWebServices ws(comp);
  EXPECT_EQ(zvtest::MensagemDoErro([&] { ws.Enviar(2); }),
            "Rejeição: CTe não consta na base de dados da SEFAZ");
  EXPECT_FALSE(comp.documentos[0].confirmada);
}

TEST_F(Simulador, CadastroDoContribuinte) {
  Iniciar();
  comp.conf.uf = 43;
  zv::TWebServices ws(comp);
  ws.ConsultaCadastro->UF = "RS";
  ws.ConsultaCadastro->CNPJ = zvtest::kCnpjEmitenteExemplo;
  EXPECT_FALSE(ws.ConsultaCadastro->Processar());
  ASSERT_TRUE(ws.ConsultaCadastro->RetConsCad);
  EXPECT_NE(ws.ConsultaCadastro->cStat, 0) << ws.ConsultaCadastro->RetWS();
  EXPECT_FALSE(ws.ConsultaCadastro->xMotivo.empty());
  EXPECT_GE(ws.ConsultaCadastro->RetConsCad->InfCad.size(), 1u);

  // The registry of the queried state is asked, whatever state is configured: from SP (no
  // registry service of its own) RS's registry still answers; SP's is named as missing.
  comp.conf.uf = 35;
  EXPECT_FALSE(ws.ConsultaCadastro->Processar());
  EXPECT_NE(ws.ConsultaCadastro->cStat, 0) << ws.ConsultaCadastro->RetWS();
  ws.ConsultaCadastro->UF = "SP";
  EXPECT_EQ(zvtest::MensagemDoErro([&] { ws.ConsultaCadastro->Processar(); }),
            "A SEFAZ da UF SP nao oferece a consulta cadastro (CadConsultaCadastro) em "
            "homologacao");
}

}  // namespace
