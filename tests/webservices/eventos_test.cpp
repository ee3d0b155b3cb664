// Events (eventoCTe): the XML of each type, signed with the test PKI and checked against the
// official schemas; the correction file; the answer reader; the event call against the
// simulator; the legacy cancellation and the voiding requests.
#include <gtest/gtest.h>

#include <filesystem>

#include "document/chave_acesso.h"
#include "document/tabela_hosts.h"
#include "security/validacao_schema.h"
#include "support/autoridade_hostil.h"
#include "support/pki.h"
#include "support/simulador_sefaz.h"
#include "webservices/canc_cte.h"
#include "webservices/configuracoes_componente.h"
#include "webservices/cte_inutilizacao.h"
#include "webservices/evento_ws.h"
#include "webservices/inut_cte.h"
#include "webservices/mensagem_erro.h"

namespace {

namespace fs = std::filesystem;
using zvtest::Pki;

// The tests expect cOrgao 35 from this key's first two digits and the author CNPJ from digits 7 to
// 20.
const std::string kChave = "35261211222333000181570010000015201102543678";

zv::CertificadoPtr Certificado() {
  // Loads the test PKI's "empresa" PKCS#12 file with the PKI's password.
  return zv::TCertificado::DePkcs12(zvtest::LerTexto(Pki().Pfx("empresa")), Pki().senha, "empresa");
}

std::string Schema(const std::string& nome) {
  // Schemas are looked up in the Schemas folder beside the test binaries.
  return zvtest::PastaBin() + "/Schemas/" + nome;
}

// An event about kChave in homologation, at a fixed moment.
std::unique_ptr<zv::TEvento> NovoEvento(const std::string& pasta = "") {
  auto evento = std::make_unique<zv::TEvento>(Certificado());
  evento->InfEvento.DefinirChave(kChave);
  // Homologation, written as tpAmb 2 in the generated XML.
  evento->InfEvento.DefinirAmbiente(true);
  // A fixed dhEvento plus TZD -03:00 makes the XML carry 2026-12-12T10:05:09-03:00, which the
  // signing test looks for.
  evento->InfEvento.dhEvento = zv::CodificarDataHora({2026, 12, 12, 10, 5, 9});
  evento->InfEvento.TZD = "-03:00";
  // The default empty folder is used by tests that never save; tests that do save pass a temporary
  // folder.
  evento->DefinirPastaEvento(pasta);
  return evento;
}

// A minimal correction-letter body with one infCorrecao. The content is pasted in as is, so
// callers pass already escaped text such as &amp;.
std::string Correcao(const std::string& conteudo) {
  return "<evCCeCTe><infCorrecao><grupoAlterado>ide</grupoAlterado><campoAlterado>natOp"
         "</campoAlterado><valorAlterado>" +
         conteudo + "</valorAlterado></infCorrecao></evCCeCTe>";
}

std::size_t Ocorrencias(const std::string& texto, const std::string& parte) {
  std::size_t n = 0;
  // Each search restarts one character past the last match, so overlapping matches count too. For
  // example, "aaa" contains "aa" twice.
  for (std::size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
  return n;
}

}  // namespace

TEST(Evento, InformacaoDaChaveEIdentificador) {
  zv::TInfEvento inf;
  inf.DefinirChave(kChave);
  EXPECT_EQ(inf.cOrgao, 35);
  EXPECT_EQ(inf.CNPJCPF, "11222333000181");
  // With no type and no sequence set, the event is 110110 with sequence 1. The Id is ID, then the
  // type, then the key, then the sequence padded to three digits.
  EXPECT_EQ(inf.IdDoEvento(), "ID110110" + kChave + "001");
  inf.nSeqEvento = 12;
  inf.DefinirTipo(zv::kEventoCancelamento);
  // Sequence 12 pads to 012. Choosing the cancellation type also creates a TCancelamento detail.
  EXPECT_EQ(inf.IdDoEvento(), "ID110111" + kChave + "012");
  EXPECT_NE(dynamic_cast<zv::TCancelamento*>(inf.Detalhe.get()), nullptr);
  inf.DefinirDetalhe(std::make_unique<zv::TDetEventoDesacordo>("Observacao do tomador"));
  // Setting a detail sets the event type from it.
  EXPECT_EQ(inf.tpEvento, zv::kEventoDesacordo);
  inf.DefinirChave("XX" + kChave.substr(2));
  // A key whose first two characters are not digits still gives a cOrgao of 43 instead of raising.
  EXPECT_EQ(inf.cOrgao, 43);
}

TEST(Evento, DocumentoDoAutorComoCpfOuCnpj) {
  auto evento = NovoEvento();
  evento->InfEvento.DefinirDetalhe(
      std::make_unique<zv::TDetEventoDesacordo>("Observacao do tomador"));
  // Punctuation is stripped from the document. An 11-digit document comes out as CPF and a
  // 14-digit one as CNPJ, between tpAmb and chCTe.
  evento->InfEvento.DefinirDocumento("111.444.777-35");
  EXPECT_NE(evento->GerarXmlEvento().find("<tpAmb>2</tpAmb><CPF>11144477735</CPF><chCTe>"),
            std::string::npos);
  evento->InfEvento.DefinirDocumento("11.222.333/0001-81");
  EXPECT_NE(evento->GerarXmlEvento().find("<CNPJ>11222333000181</CNPJ>"), std::string::npos);
}

// Each case signs, saves and validates one event type, both against the eventoCTe schema and
// against the detail's own schema, then compares the saved file.
TEST(Evento, CadaTipoAssinadoValidaNoSchemaDoEventoEDoDetalhe) {
  zvtest::PastaTemporaria pasta;
  zvtest::GravarTexto(pasta.Arquivo("cc.xml"), Correcao("TRANSPORTE &amp; CIA"));
  struct Caso {
    std::function<void(zv::TInfEvento&)> preparar;
    std::string detalhe, arquivo;
  } casos[] = {
      {[](zv::TInfEvento& i) {
         i.DefinirTipo(zv::kEventoCancelamento);
         // The static_cast holds only because DefinirTipo with the cancellation type has just
         // created a TCancelamento detail.
         auto& c = static_cast<zv::TCancelamento&>(*i.Detalhe);
         c.nProt = 135260000000001;
         c.xJust = "Erro na digitacao do tomador";
       },
       "evCancCTe", kChave + "-1-Can.xml"},
      {[&](zv::TInfEvento& i) {
         i.DefinirDetalhe(std::make_unique<zv::TDetEventoCartaCorrecao>(pasta.Arquivo("cc.xml")));
       },
       "evCCeCTe", kChave + "-1-CC.xml"},
      {[](zv::TInfEvento& i) {
         // The observation holds a closing tag, which must come out as escaped text for both
         // schema checks to pass.
         i.DefinirDetalhe(
             std::make_unique<zv::TDetEventoDesacordo>("Servico nao prestado </xObs><x>"));
       },
       "evPrestDesacordo", kChave + "-1-desacordo.xml"},
  };
  for (const auto& c : casos) {
    auto evento = NovoEvento(pasta.Arquivo("eventos"));
    c.preparar(evento->InfEvento);
    std::string assinado;
    // Fills assinado and writes it to the event folder under the key, the sequence and a suffix
    // per type, for example -1-Can.xml.
    evento->GerarAssinarSalvar(assinado);
    EXPECT_EQ(assinado.rfind("<eventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" "
                             "versao=\"4.00\"><infEvento Id=\"" +
                                 evento->InfEvento.IdDoEvento() + "\"><cOrgao>35</cOrgao>",
                             0),
              0u)
        << assinado;
    EXPECT_NE(assinado.find("<dhEvento>2026-12-12T10:05:09-03:00</dhEvento>"), std::string::npos);
    // No element may be left with xmlns="", which would take it out of the CT-e namespace and fail
    // the schemas.
    EXPECT_EQ(assinado.find("xmlns=\"\""), std::string::npos);
    std::string motivo;
    EXPECT_TRUE(zv::ValidarContraArquivoSchema(assinado, Schema("eventoCTe_v4.00.xsd"), motivo))
        << c.detalhe << ": " << motivo;
    // The detail element alone is validated against a schema named after that element.
    EXPECT_TRUE(zv::ValidarElementoContraSchema(assinado, c.detalhe,
                                                Schema(c.detalhe + "_v4.00.xsd"), motivo))
        << c.detalhe << ": " << motivo;
    // The saved file is the signed XML followed by CRLF.
    EXPECT_EQ(zvtest::LerTexto(pasta.Arquivo("eventos/" + c.arquivo)), assinado + "\r\n");
  }
}

TEST(Evento, ObservacaoEValoresSaoTextoDoElemento) {
  auto evento = NovoEvento();
  evento->InfEvento.DefinirDetalhe(std::make_unique<zv::TDetEventoDesacordo>(
      "a</xObs><indDesacordoOper>2</indDesacordoOper><xObs>b & c"));
  const std::string xml = evento->GerarXmlEvento();
  // Markup-like text is escaped, so the injected indDesacordoOper stays text inside xObs.
  EXPECT_NE(xml.find("<xObs>a&lt;/xObs&gt;&lt;indDesacordoOper&gt;2&lt;/indDesacordoOper&gt;"
                     "&lt;xObs&gt;b &amp; c</xObs>"),
            std::string::npos)
      << xml;
  // A count of one shows that only the generator's own indDesacordoOper exists.
  EXPECT_EQ(Ocorrencias(xml, "<indDesacordoOper>"), 1u);
}

// Two events share the same key and sequence. The folder ends with two entries, yet the named file
// holds the second signing, so the first one is moved aside rather than kept under the name.
TEST(Evento, SegundoEventoDeMesmaSequenciaAfastaOAnterior) {
  zvtest::PastaTemporaria pasta;
  std::string assinado;
  for (int i = 0; i < 2; ++i) {
    auto evento = NovoEvento(pasta.Caminho());
    evento->InfEvento.DefinirDetalhe(
        std::make_unique<zv::TDetEventoDesacordo>("Observacao do tomador " + std::to_string(i)));
    evento->GerarAssinarSalvar(assinado);
  }
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta.Caminho()))
    nomes.push_back(e.path().filename().string());
  ASSERT_EQ(nomes.size(), 2u);
  EXPECT_EQ(zvtest::LerTexto(pasta.Arquivo(kChave + "-1-desacordo.xml")), assinado + "\r\n");
}

TEST(Evento, ChaveQueSaiDaPastaEhRecusadaAntesDeGravar) {
  zvtest::PastaTemporaria pasta;
  auto evento = NovoEvento(pasta.Arquivo("eventos"));
  evento->InfEvento.DefinirChave("../" + kChave);
  evento->InfEvento.DefinirDetalhe(
      std::make_unique<zv::TDetEventoDesacordo>("Observacao qualquer"));
  std::string assinado;
  // A key containing ../ would leave the folder once used in the file name. It is refused with
  // this message before any write, which is why the folder is still empty.
  EXPECT_EQ(zvtest::MensagemDoErro([&] { evento->GerarAssinarSalvar(assinado); }),
            "A chave \"../" + kChave +
                "\" não pode compor um nome de arquivo: contém separador de pasta ou \"..\"");
  EXPECT_TRUE(fs::is_empty(pasta.Caminho()));
}

TEST(CartaCorrecao, ArquivoDeCorrecoes) {
  zvtest::PastaTemporaria pasta;
  struct Caso {
    std::string conteudo;
    std::size_t itens;
    std::string inicioDetalhe;
  } casos[] = {
      // Inside another root; descEvento and xCondUso already there are not repeated.
      {"<dados>\r\n\t<evCCeCTe>\r\n\t\t<descEvento>Carta de Correção</descEvento>"
       "<infCorrecao><grupoAlterado>ide</grupoAlterado><campoAlterado>natOp</campoAlterado>"
       "<valorAlterado>A</valorAlterado><valorAlterado>B</valorAlterado></infCorrecao>"
       "<infCorrecao><grupoAlterado>rem</grupoAlterado><campoAlterado>xNome</campoAlterado>"
       "<valorAlterado>C</valorAlterado><nroItemAlterado>2</nroItemAlterado></infCorrecao>"
       "<xCondUso>" +
           std::string(zv::TDetEventoCartaCorrecao::kxCondUso) + "</xCondUso></evCCeCTe></dados>",
       2, "<evCCeCTe><descEvento>Carta de Correção</descEvento><infCorrecao>"},
      {Correcao("X"), 1, "<evCCeCTe><descEvento>Carta de Correcao</descEvento><infCorrecao>"},
      {"<outro><a>1</a></outro>", 0, "<outro><descEvento>"},
  };
  for (const auto& c : casos) {
    zvtest::GravarTexto(pasta.Arquivo("cc.xml"), c.conteudo);
    zv::TDetEventoCartaCorrecao detalhe(pasta.Arquivo("cc.xml"));
    // Correcoes finds infCorrecao items wherever evCCeCTe sits, even under another root. When one
    // item has several valorAlterado, the last one counts, B in the first case.
    const auto itens = detalhe.Correcoes();
    ASSERT_EQ(itens.size(), c.itens) << c.conteudo;
    auto evento = NovoEvento();
    evento->InfEvento.DefinirDetalhe(
        std::make_unique<zv::TDetEventoCartaCorrecao>(pasta.Arquivo("cc.xml")));
    const std::string xml = evento->GerarXmlEvento();
    // The detail is the file's root element (outro in the third case) with descEvento placed
    // first. A descEvento already in the file is kept, accents and all, rather than replaced by
    // the unaccented default.
    EXPECT_NE(xml.find("<detEvento versaoEvento=\"4.00\">" + c.inicioDetalhe), std::string::npos)
        << xml;
    // xCondUso appears exactly once, whether or not the file already had one.
    EXPECT_EQ(Ocorrencias(xml, "<xCondUso>"), 1u);
    // Line breaks and tabs from the file's layout are dropped.
    EXPECT_EQ(xml.find_first_of("\r\n\t"), std::string::npos);
    if (c.itens == 2) {
      EXPECT_EQ(itens[0].valorAlterado, "B");
      // nroItemAlterado is empty when the item has none.
      EXPECT_EQ(itens[0].nroItemAlterado, "");
      EXPECT_EQ(itens[1].grupoAlterado, "rem");
      EXPECT_EQ(itens[1].nroItemAlterado, "2");
    }
  }
}

TEST(CartaCorrecao, ArquivoIlegivelImpedeOEvento) {
  zvtest::PastaTemporaria pasta;
  zvtest::GravarTexto(pasta.Arquivo("cc.xml"), "<evCCeCTe><infCorrecao>");
  // A truncated file and a missing file both make generation raise with the file's name in the
  // message. Correcoes returns an empty list for both instead of raising.
  for (const std::string& arquivo : {pasta.Arquivo("cc.xml"), pasta.Arquivo("falta.xml")}) {
    auto evento = NovoEvento();
    evento->InfEvento.DefinirDetalhe(std::make_unique<zv::TDetEventoCartaCorrecao>(arquivo));
    const std::string msg = zvtest::MensagemDoErro([&] { evento->GerarXmlEvento(); });
    EXPECT_EQ(msg.rfind("XML " + arquivo + " eh invalido. Erro: ", 0), 0u) << msg;
    EXPECT_TRUE(zv::TDetEventoCartaCorrecao(arquivo).Correcoes().empty());
  }
}

TEST(EventoRetorno, LeituraPorCodigo) {
  const std::string assinatura = "<Signature><SignatureValue>abc</SignatureValue></Signature>";
  // A full answer with the given cStat and a signature inside infEvento.
  auto resposta = [&](int cStat) {
    return "<retEventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">"
           "<infEvento Id=\"ID135260000000009\"><tpAmb>2</tpAmb>"
           "<verAplic>SIM</verAplic><cOrgao>35</cOrgao><cStat>" +
           std::to_string(cStat) + "</cStat><xMotivo>Motivo</xMotivo><chCTe>" + kChave +
           "</chCTe><tpEvento>110110</tpEvento><xEvento>Carta de Correção</xEvento>"
           "<nSeqEvento>2</nSeqEvento><dhRegEvento>2026-12-12T10:05:09-03:00</dhRegEvento>"
           "<nProt>135260000000009</nProt>" +
           assinatura + "</infEvento></retEventoCTe>";
  };
  for (int cStat : {134, 135, 136, 631}) {
    zv::TEventoRetorno r;
    const std::string textoR = resposta(cStat);
    ASSERT_TRUE(r.InterpretarXml(textoR));
    EXPECT_EQ(r.cStat, cStat);
    EXPECT_EQ(r.cOrgao, 35);
    EXPECT_EQ(r.xMotivo, "Motivo");
    EXPECT_EQ(r.versao, "4.00");
    // For 134, 135 and 136 the per-event fields and the signature are read. For 631 only cStat,
    // cOrgao, xMotivo and versao are read, and the rest stay zero or empty.
    const bool registrado = cStat != 631;
    EXPECT_EQ(r.nProt, registrado ? 135260000000009 : 0) << cStat;
    EXPECT_EQ(r.nSeqEvento, registrado ? 2 : 0);
    EXPECT_EQ(r.chCTe, registrado ? kChave : "");
    EXPECT_EQ(r.xEvento, registrado ? "Carta de Correção" : "");
    EXPECT_EQ(r.dhRegEvento,
              registrado ? zv::CodificarDataHora({2026, 12, 12, 10, 5, 9}) : zv::TDateTime{0});
    EXPECT_EQ(r.Signature.empty(), !registrado);
    // An answer that has infEvento adds nothing to RetEvento.
    EXPECT_TRUE(r.RetEvento.empty());
  }

  zv::TEventoRetorno semInf;
  const std::string textoSemInf =
      "<retEventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><cStat>215</cStat>"
      "<xMotivo>Falha</xMotivo></retEventoCTe>";
  ASSERT_TRUE(semInf.InterpretarXml(textoSemInf));
  // Without infEvento, the root's cStat and xMotivo become the single RetEvento item.
  ASSERT_EQ(semInf.RetEvento.size(), 1u);
  EXPECT_EQ(semInf.RetEvento[0].cStat, 215);
  EXPECT_EQ(semInf.RetEvento[0].xMotivo, "Falha");

  zv::TEventoRetorno vazio;
  const std::string textoVazio = "<soap:Fault/>";
  // Text with no retEventoCTe is a failed reading, returning false rather than raising.
  EXPECT_FALSE(vazio.InterpretarXml(textoVazio));
}

class EventoNoSimulador : public ::testing::Test {
 protected:
  EventoNoSimulador() {
    // Separate folders for general saves and XML saves let tests see where an answer went.
    comp.conf.pathSalvar = pasta.Arquivo("geral");
    comp.conf.pathSalvarXML = pasta.Arquivo("xml");
    fs::create_directory(comp.conf.pathSalvar);
    fs::create_directory(comp.conf.pathSalvarXML);
    comp.conf.certificado = Certificado();
    comp.conf.arquivoCA = Pki().caBundle;
  }
  // Empties the process-wide host table that Iniciar points at the simulator, so that table does
  // not outlive the fixture.
  ~EventoNoSimulador() override { zv::TabelaHosts::CarregarDoProcesso(""); }

  void Iniciar(const std::vector<std::string>& falhas) {
    // The previous simulator is destroyed before the new one starts.
    sim.reset();
    sim = std::make_unique<zvtest::SimuladorSefaz>(pasta.Arquivo("dados"), falhas);
    zvtest::GravarTexto(pasta.Arquivo("webservices.ini"), "[Geral]\nTodos=" + sim->Url() + "\n");
    zv::TabelaHosts::CarregarDoProcesso(pasta.Arquivo("webservices.ini"));
  }

  template <typename T>
  std::unique_ptr<T> Chamada() {
    // Builds a disagreement event, then signs and saves it. It is then handed to the call type T
    // with kChave, sequence 1 and the signed XML.
    auto evento = NovoEvento(pasta.Caminho());
    evento->InfEvento.DefinirDetalhe(
        std::make_unique<zv::TDetEventoDesacordo>("Observacao do tomador"));
    std::string assinado;
    evento->GerarAssinarSalvar(assinado);
    auto chamada = std::make_unique<T>(comp, kChave, 1, std::move(evento));
    chamada->XmlEvento = assinado;
    return chamada;
  }

  zvtest::PastaTemporaria pasta;
  zvtest::ComponenteTeste comp;
  std::unique_ptr<zvtest::SimuladorSefaz> sim;
};

// The answer is always kept, and the name handed on is where it is.
TEST_F(EventoNoSimulador, RespostaGuardadaOndeONomeIndica) {
  struct Caso {
    bool salvar;
    int cStat;
    std::string pasta;
  } casos[] = {
      {true, 135, "xml"},
      {false, 135, "geral"},
      {true, 217, "geral"},
  };
  // A registered answer as an authority writes it (the simulator registers only events of CT-e
  // it issued).
  zvtest::AutoridadeHostil autoridade;
  // Every event request gets this registered answer, with markers for the key and the sequence.
  autoridade.Responder(
      zvtest::AutoridadeHostil::kEvento,
      {zvtest::AutoridadeHostil::Envelope(
          zvtest::AutoridadeHostil::kEvento, "cteRecepcaoEventoResult",
          "<retEventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><infEvento>"
          "<tpAmb>2</tpAmb><verAplic>A</verAplic><cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>"
          "Evento registrado e vinculado a CT-e</xMotivo><chCTe>{chave}</chCTe><tpEvento>610110"
          "</tpEvento><xEvento>Desacordo</xEvento><nSeqEvento>{nSeqEvento}</nSeqEvento>"
          "<dhRegEvento>2026-12-10T11:00:00-03:00</dhRegEvento><nProt>135260000000050</nProt>"
          "</infEvento></retEventoCTe>")});
  for (const auto& c : casos) {
    Iniciar({"evento:rejeitar=" + std::to_string(c.cStat)});
    // For 135 the host table is pointed again at the authority after Iniciar, so the registered
    // answer comes from it rather than from the simulator.
    if (c.cStat == 135) {
      zvtest::GravarTexto(pasta.Arquivo("webservices.ini"),
                          "[Geral]\nTodos=" + autoridade.Url() + "\n");
      zv::TabelaHosts::CarregarDoProcesso(pasta.Arquivo("webservices.ini"));
    }
    comp.conf.salvar = c.salvar;
    auto chamada = Chamada<zv::TEventoWS>();
    // Processar returns true only for the registered answer. With salvar set, 135 goes to the xml
    // folder; without salvar it goes to the general folder. A 217 rejection goes to the general
    // folder even with salvar set.
    EXPECT_EQ(chamada->Processar(), c.cStat == 135);
    EXPECT_EQ(chamada->EventoRetorno->cStat, c.cStat);
    // Named after the request and its event type.
    const std::string nome = pasta.Arquivo(c.pasta + "/" + kChave + "-1-desacordo-eventoCTe.xml");
    EXPECT_EQ(chamada->EventoRetorno->NomeArqXML, nome) << c.salvar << c.cStat;
    ASSERT_TRUE(fs::exists(nome));
    // The saved answer is the SOAP result element with a UTF-8 declaration put in front.
    EXPECT_EQ(zvtest::LerTexto(nome).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                           "<cteRecepcaoEventoResult",
                                           0),
              0u);
    // Removing the file lets the next case show that it wrote its own.
    fs::remove(nome);
  }
  // The first status recorded by the call is swEvento.
  EXPECT_EQ(comp.status.front(), zv::TStatusWS::swEvento);
}

TEST_F(EventoNoSimulador, FalhaDaTrocaLevantaSoForaDoCancelamento) {
  Iniciar({"evento:desconectar"});
  const std::string msg = zvtest::MensagemDoErro([&] { Chamada<zv::TEventoWS>()->Processar(); });
  // A dropped connection makes a plain event raise, naming the service and the server URL.
  EXPECT_EQ(msg.rfind("Erro ao executar WebService nfeRecepcaoEvento: O servidor " + sim->Url(), 0),
            0u)
      << msg;
  auto cancelamento = Chamada<zv::TEventoCancelamento>();
  // The cancellation call swallows the same failure, returning false with cStat 0.
  EXPECT_FALSE(cancelamento->Processar());
  EXPECT_EQ(cancelamento->EventoRetorno->cStat, 0);
}

TEST(Inutilizacao, Justificativa) {
  struct Caso {
    std::string entrada, guardada;
  } casos[] = {
      {"  abcdefghijklmno  ", "abcdefghijklmno"},
      {"Numero   pulado    pelo sistema", "Numero pulado pelo sistema"},
      {"Inutilização por falha ÀÉÎÕÜ", "Inutilizacao por falha AEÎOU"},
      {"Falha \"A\" & <B> d'agua", "Falha &quot;A&quot; &amp; &lt;B&gt; d&#39;agua"},
  };
  // Surrounding spaces are trimmed and inner runs collapse to one. Accented letters are replaced
  // as the third case expects, and XML special characters are escaped, the apostrophe as &#39;.
  for (const auto& c : casos) {
    zvtest::ComponenteTeste comp;
    zv::TCTeInutilizacao inut(comp);
    inut.DefinirJustificativa(c.entrada);
    EXPECT_EQ(inut.Justificativa(), c.guardada);
  }
  zvtest::ComponenteTeste comp;
  zv::TCTeInutilizacao inut(comp);
  // After trimming, 14 characters raise the minimum-length error; the 15 of the first case are
  // accepted.
  EXPECT_EQ(zvtest::MensagemDoErro([&] { inut.DefinirJustificativa("  abcdefghijklmn  "); }),
            "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no "
            "minimo 15 caracteres");
  // Whitespace only, tabs included, counts as empty and raises a different message.
  EXPECT_EQ(zvtest::MensagemDoErro([&] { inut.DefinirJustificativa(" \t "); }),
            "Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica");
}

TEST(Inutilizacao, PedidoComAlertasAindaMontado) {
  zv::TinutCTe pedido;
  pedido.cUF = 99;
  pedido.ano = 26;
  pedido.CNPJ = "11222333000180";
  pedido.modelo = 57;
  pedido.serie = 1;
  pedido.nNFIni = 20;
  pedido.nNFFin = 10;
  pedido.xJust = "Numeracao pulada pelo sistema";
  // MontarXml returns false when alerts were raised, yet it still builds the XML and the ID.
  EXPECT_FALSE(pedido.MontarXml());
  EXPECT_EQ(pedido.ID,
            std::string("ID") + "99" + "11222333000180" + "57" + "001" + "000000020" + "000000010");
  const std::string& xml = pedido.Gerador.ArquivoFormatoXML;
  EXPECT_NE(xml.find("<nCTIni>20</nCTIni><nCTFin>10</nCTFin>"), std::string::npos) << xml;
  std::string alertas;
  for (const auto& a : pedido.Gerador.ListaDeAlertas) alertas += a + "\n";
  EXPECT_NE(alertas.find("O numero final não pode ser menor que o inicial"), std::string::npos)
      << alertas;
  // Beside the final-before-initial alert there are exactly two invalid-content alerts.
  EXPECT_EQ(Ocorrencias(alertas, "Conteúdo inválido"), 2u) << alertas;

  // A CNPJ as typed goes into the Id as text only.
  zv::TinutCTe outro;
  outro.cUF = 35;
  outro.CNPJ = "1\" x=\"";
  outro.MontarXml();
  // The quotes in the CNPJ are escaped inside the Id attribute, so they cannot open a new
  // attribute. The odd Id still raises an alert.
  EXPECT_NE(outro.Gerador.ArquivoFormatoXML.find("<infInut Id=\"ID351&quot; x=&quot;00000"),
            std::string::npos)
      << outro.Gerador.ArquivoFormatoXML;
  ASSERT_FALSE(outro.Gerador.ListaDeAlertas.empty());
  EXPECT_NE(outro.Gerador.ListaDeAlertas.front().find("ID de inutilização inválido"),
            std::string::npos);
}

TEST(Inutilizacao, SemEnderecoFalhaDepoisDeGuardarOPedidoAssinado) {
  zvtest::PastaTemporaria pasta;
  zvtest::ComponenteTeste comp;
  comp.conf.salvar = true;
  comp.conf.pathSalvar = pasta.Caminho();
  comp.conf.certificado = Certificado();
  zv::TCTeInutilizacao inut(comp);
  inut.ID = "ID";
  inut.CNPJ = "11222333000181";
  inut.Modelo = 57;
  inut.Serie = 1;
  inut.Ano = 26;
  inut.NumeroInicial = 1;
  inut.NumeroFinal = 2;
  inut.DefinirJustificativa("Numeracao pulada pelo sistema");
  // Processing signs the request and saves it before failing, because version 4.00 has no voiding
  // service, so the saved file remains.
  EXPECT_EQ(zvtest::MensagemDoErro([&] {
              inut.Processar();
            }).rfind("O CT-e versão 4.00 não tem serviço de inutilização de numeração", 0),
            0u);
  ASSERT_EQ(comp.conf.arquivosSalvos.size(), 1u);
  const std::string nome = comp.conf.arquivosSalvos[0];
  // The file name uses the ID field as set, "ID", after 14 leading characters and a dash.
  EXPECT_TRUE(nome.ends_with("-ID-ped-inu.xml") && nome.find('-') == 14) << nome;
  const std::string xml = zvtest::LerTexto(pasta.Arquivo(nome));
  // The signed Reference carries an Id rebuilt from the fields, not the "ID" set above.
  EXPECT_NE(xml.find("<Reference URI=\"#ID3511222333000181"
                     "57"
                     "001"
                     "000000001"
                     "000000002\">"),
            std::string::npos)
      << xml;
  // Status goes to swInutilizacao and back to swOcioso even though the call raised.
  EXPECT_EQ(comp.status,
            (std::vector<zv::TStatusWS>{zv::TStatusWS::swInutilizacao, zv::TStatusWS::swOcioso}));
}

TEST(CancelamentoAntigo, ChaveInvalidaEhAlerta) {
  zv::TcancCTe pedido;
  pedido.tpAmb = zv::taHomologacao;
  // Replacing the final digit makes the key fail validation.
  pedido.chCTe = kChave.substr(0, 43) + "0";
  pedido.nProt = "135260000000001";
  pedido.xJust = "Erro na digitacao do tomador";
  // The version 3.00 request is still written, with the key in the Id, and exactly one alert
  // reports the key.
  EXPECT_FALSE(pedido.MontarXml());
  EXPECT_NE(pedido.Gerador.ArquivoFormatoXML.find(
                "<cancCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\"><infCanc "
                "Id=\"ID" +
                pedido.chCTe + "\"><tpAmb>2</tpAmb><xServ>CANCELAR</xServ>"),
            std::string::npos)
      << pedido.Gerador.ArquivoFormatoXML;
  ASSERT_EQ(pedido.Gerador.ListaDeAlertas.size(), 1u);
  EXPECT_NE(pedido.Gerador.ListaDeAlertas[0].find("Chave de CTe inválida"), std::string::npos);
}
