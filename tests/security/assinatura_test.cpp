// Signing of CT-e and events with the test PKI's certificates, checked by the xmlsec1 command
// line, by the verification the simulator uses and by the official schemas; the signer's text
// steps and messages.
#include "security/assinatura.h"

#include <gtest/gtest.h>
#include <openssl/x509.h>

#include <filesystem>

#include "platform/erro.h"
#include "platform/texto.h"
#include "security/apoio_seguranca.h"
#include "security/repositorio_pasta.h"
#include "security/validacao_schema.h"
#include "security/verificacao_assinatura.h"
#include "support/pki.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using zv::TVarianteAssinatura;
using zvtest::Pki;

namespace {

const std::string kNsCte = "http://www.portalfiscal.inf.br/cte";

// Copies the named PFX from the test PKI into a fresh temporary folder, so the folder repository
// loads just that file and at(0) is its certificate; at throws if none was loaded.
zv::CertificadoPtr Certificado(const std::string& nome = "empresa") {
  zvtest::PastaTemporaria pasta;
  fs::copy_file(Pki().Pfx(nome), pasta.Arquivo(nome + ".pfx"));
  zv::TRepositorioPasta repo({pasta.Caminho(), Pki().senha});
  return repo.Certificados().at(0);
}

std::string Assinar(TVarianteAssinatura v, const std::string& xml,
                    const std::string& certificado = "empresa") {
  return zv::AssinarDocumento(v, xml, *Certificado(certificado));
}

std::string MensagemAoAssinar(TVarianteAssinatura v, const std::string& xml,
                              const zv::TCertificado& certificado) {
  // Returns the zv::Erro message, or "(no error)" when signing succeeds.
  return zvtest::MensagemDe([&] { zv::AssinarDocumento(v, xml, certificado); });
}

// xmlsec1 --verify on the text, trusting the test root (the intermediate as untrusted helper),
// the element `elemento` of the CT-e namespace declaring the Id attribute.
zvtest::ResultadoProcesso VerificarComXmlsec1(const std::string& xml, const std::string& elemento) {
  zvtest::PastaTemporaria pasta;
  const std::string arquivo = pasta.Arquivo("assinado.xml");
  zvtest::GravarTexto(arquivo, xml);
  // --id-attr:Id with namespace:element makes Id an ID attribute of that element, so the Reference
  // URI "#…" resolves. The exit code is 0 when xmlsec1 verifies the signature.
  return zvtest::Executar({"xmlsec1", "--verify", "--trusted-pem", Pki().caRaiz, "--untrusted-pem",
                           Pki().caIntermediaria, "--id-attr:Id", kNsCte + ":" + elemento,
                           arquivo});
}

std::size_t Ocorrencias(const std::string& texto, const std::string& parte) {
  std::size_t n = 0;
  // Each search resumes one past the last match, so overlapping matches count: "aa" in "aaa" gives
  // 2.
  for (std::size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) {
    ++n;
  }
  return n;
}

}  // namespace

TEST(AssinarDocumento, SignedCTeVerifiesWithXmlsec1AndValidatesAgainstTheSchema) {
  const std::string original = zvtest::Fixture("cte_assinatura.xml");
  const std::string assinado = Assinar(TVarianteAssinatura::vaCTe, original);

  const auto r = VerificarComXmlsec1(assinado, "infCte");
  EXPECT_EQ(r.codigo, 0) << r.saida;
  EXPECT_NE(r.saida.find("OK"), std::string::npos) << r.saida;

  // Starts non-empty to show that a passing validation clears the reason.
  std::string motivo = "x";
  EXPECT_TRUE(zv::ValidarContraSchema(assinado, motivo, zvtest::PastaSchemas())) << motivo;
  EXPECT_EQ(motivo, "");

  // The signed text is the original with the signature as the root's last child, on one line,
  // with the original declaration and only the signing certificate in KeyInfo.
  const std::size_t fimRaiz = original.rfind("</CTe>");
  // Everything before the root end tag is unchanged. This holds only for a fixture with no line
  // breaks there, because the signed text has none.
  EXPECT_EQ(assinado.substr(0, fimRaiz), original.substr(0, fimRaiz));
  const std::string inicioAssinatura =
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>";
  // The signature begins exactly where "</CTe>" stood in the original.
  EXPECT_EQ(assinado.substr(fimRaiz, inicioAssinatura.size()), inicioAssinatura);
  EXPECT_TRUE(
      zv::TerminaCom(assinado, "</X509Certificate></X509Data></KeyInfo></Signature></CTe>"));
  EXPECT_NE(assinado.find("<Reference URI=\"#CTe35250111222333000181570010000001231123456780\">"),
            std::string::npos);
  EXPECT_EQ(assinado.find_first_of("\r\n"), std::string::npos);
  // Exactly one certificate, the signer's, and none of its chain.
  EXPECT_EQ(Ocorrencias(assinado, "<X509Certificate>"), 1u);
  EXPECT_NE(assinado.find("<X509Certificate>" + Certificado()->CertificadoBase64() +
                          "</X509Certificate>"),
            std::string::npos);
}

TEST(AssinarDocumento, TamperingOneCharacterOfInfCteBreaksTheSignature) {
  const std::string assinado =
      Assinar(TVarianteAssinatura::vaCTe, zvtest::Fixture("cte_assinatura.xml"));
  std::string adulterado = assinado;
  const std::size_t p = adulterado.find("<vTPrest>150.00<");
  ASSERT_NE(p, std::string::npos);
  // "<vTPrest>" is 9 characters long, so p + 9 is the first digit of the value.
  adulterado[p + 9] = '9';  // 950.00

  const auto r = VerificarComXmlsec1(adulterado, "infCte");
  EXPECT_NE(r.codigo, 0) << r.saida;

  // The untampered text passes first, so the failure below follows from the changed digit.
  const auto bom = zv::VerificarAssinatura(assinado, zvtest::LerTexto(Pki().caBundle));
  EXPECT_TRUE(bom.valida) << bom.motivo;
  const auto ruim = zv::VerificarAssinatura(adulterado, zvtest::LerTexto(Pki().caBundle));
  EXPECT_FALSE(ruim.valida);
  // The verifier's reason is compared word for word.
  EXPECT_EQ(ruim.motivo, "Digest do documento não confere com o assinado");
}

TEST(AssinarDocumento, SignedEventVerifiesWithXmlsec1AndValidatesAgainstItsSchemas) {
  const std::string assinado =
      Assinar(TVarianteAssinatura::vaGeral, zvtest::Fixture("evento_cce_assinatura.xml"));
  // The general variant puts the signature just before the event's root end tag.
  EXPECT_TRUE(zv::TerminaCom(assinado, "</Signature></eventoCTe>"));
  EXPECT_NE(assinado.find("<Reference URI=\"#ID110110"
                          "35250111222333000181570010000001231123456780001\">"),
            std::string::npos);
  // The event had no declaration, and gets none.
  EXPECT_EQ(assinado.rfind("<eventoCTe ", 0), 0u);

  const auto r = VerificarComXmlsec1(assinado, "infEvento");
  EXPECT_EQ(r.codigo, 0) << r.saida;

  std::string motivo;
  EXPECT_TRUE(zv::ValidarContraArquivoSchema(
      assinado, zvtest::PastaSchemas() + "/eventoCTe_v4.00.xsd", motivo))
      << motivo;
  // The correction detail is checked against its own schema, separately from the event envelope.
  EXPECT_TRUE(zv::ValidarElementoContraSchema(
      assinado, "evCCeCTe", zvtest::PastaSchemas() + "/evCCeCTe_v4.00.xsd", motivo))
      << motivo;
}

TEST(AssinarDocumento, LineBreaksBetweenElementsDoNotInvalidateTheSignature) {
  // A correction file written with bare line feeds keeps them inside the event; the signed text
  // loses every line break, and the signature must still match what is sent.
  std::string evento = zvtest::Fixture("evento_cce_assinatura.xml");
  // Adds an LF break and indentation before the correction element, and LF and CRLF breaks around
  // its end tag.
  evento = zv::SubstituirTodos(evento, "<infCorrecao>", "\n  <infCorrecao>\n    ");
  evento = zv::SubstituirTodos(evento, "</infCorrecao>", "\n  </infCorrecao>\r\n");
  const std::string assinado = Assinar(TVarianteAssinatura::vaGeral, evento);
  // Signing removed every break, so the digest covers exactly the text that is sent.
  EXPECT_EQ(assinado.find_first_of("\r\n"), std::string::npos);
  const auto v = zv::VerificarAssinatura(assinado, zvtest::LerTexto(Pki().caBundle));
  EXPECT_TRUE(v.valida) << v.motivo;
  // Both the simulator's verification and xmlsec1 must accept the result.
  EXPECT_EQ(VerificarComXmlsec1(assinado, "infEvento").codigo, 0);
}

TEST(AssinarDocumento, AlreadySignedTextIsSignedWithItsOwnTemplate) {
  const std::string primeiro =
      Assinar(TVarianteAssinatura::vaCTe, zvtest::Fixture("cte_assinatura.xml"), "empresa");
  // Signing an already signed text with another certificate reuses its Signature element instead
  // of adding a second one.
  const std::string segundo = Assinar(TVarianteAssinatura::vaCTe, primeiro, "filial");
  EXPECT_EQ(Ocorrencias(segundo, "<Signature xmlns="), 1u);
  // KeyInfo shows the certificate that signed last, and only it.
  EXPECT_EQ(Ocorrencias(segundo, "<X509Certificate>"), 1u);
  EXPECT_NE(segundo.find(Certificado("filial")->CertificadoBase64()), std::string::npos);
  const auto v = zv::VerificarAssinatura(segundo, zvtest::LerTexto(Pki().caBundle));
  ASSERT_TRUE(v.valida) << v.motivo;
  // The verifier reports the certificate that signed last.
  EXPECT_EQ(v.certificado->NumeroSerie(), Pki().Serial("filial"));
  // The reference is the infCte Id, taken without its leading "#".
  EXPECT_EQ(v.referencia, "CTe35250111222333000181570010000001231123456780");
}

TEST(AssinarDocumento, DeclarationOfTheOriginalIsKept) {
  const std::string semDecl = zv::SubstituirTodos(zvtest::Fixture("cte_assinatura.xml"),
                                                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "");
  // When there is no declaration, the signed text starts at the root and none is added.
  EXPECT_EQ(Assinar(TVarianteAssinatura::vaCTe, semDecl).rfind("<CTe xmlns=", 0), 0u);
  // A declaration in another form is kept as written, quotes and standalone included.
  const std::string outraDecl = "<?xml version='1.0' encoding='utf-8' standalone='yes'?>" + semDecl;
  EXPECT_EQ(Assinar(TVarianteAssinatura::vaCTe, outraDecl)
                .rfind("<?xml version='1.0' encoding='utf-8' standalone='yes'?><CTe xmlns=", 0),
            0u);
}

// One input to InserirModeloAssinatura and its expected output: antes, then the template, then
// fim.
struct CasoModelo {
  const char* nome;
  TVarianteAssinatura variante;
  std::string xml;
  std::string antes;  // text kept before the template
  std::string fim;    // root end tag put back after it
  std::string id;     // referenced Id
};

class InserirModelo : public ::testing::TestWithParam<CasoModelo> {};

TEST_P(InserirModelo, GoesBeforeTheKindsRootEndTag) {
  const CasoModelo& c = GetParam();
  const std::string r = zv::InserirModeloAssinatura(c.variante, c.xml);
  ASSERT_EQ(r.substr(0, c.antes.size()), c.antes) << r;
  // "<Signature" is 10 characters, so the template must start right after the kept text.
  EXPECT_EQ(r.substr(c.antes.size(), 10), "<Signature");
  EXPECT_TRUE(zv::TerminaCom(r, "</Signature>" + c.fim)) << r;
  EXPECT_NE(r.find("<Reference URI=\"#" + c.id + "\">"), std::string::npos) << r;
}

// Each case is named by its nome field through the last lambda. In the CTe case the comment after
// the root is dropped, because the result must end with the root end tag.
INSTANTIATE_TEST_SUITE_P(
    Tipos, InserirModelo,
    ::testing::Values(
        CasoModelo{"CTe", TVarianteAssinatura::vaCTe,
                   "<CTe><infCte Id=\"CTe1\"></infCte></CTe><!-- depois -->",
                   "<CTe><infCte Id=\"CTe1\"></infCte>", "</CTe>", "CTe1"},
        CasoModelo{"Cancelamento", TVarianteAssinatura::vaCTe,
                   "<cancCTe><infCanc Id=\"ID2\"></infCanc></cancCTe>",
                   "<cancCTe><infCanc Id=\"ID2\"></infCanc>", "</cancCTe>", "ID2"},
        CasoModelo{"InutilizacaoPorFalta", TVarianteAssinatura::vaCTe,
                   "<inutCTe><infInut Id=\"ID3\"></infInut></inutCTe>",
                   "<inutCTe><infInut Id=\"ID3\"></infInut>", "</inutCTe>", "ID3"},
        // A text without the voiding root end tag loses everything before the template.
        CasoModelo{"SemFimDaRaiz", TVarianteAssinatura::vaCTe, "<outro><x Id=\"ID4\"></x></outro>",
                   "", "</inutCTe>", "ID4"},
        CasoModelo{"Evento", TVarianteAssinatura::vaGeral,
                   "<eventoCTe><infEvento Id=\"ID5\"></infEvento></eventoCTe>",
                   "<eventoCTe><infEvento Id=\"ID5\"></infEvento>", "</eventoCTe>", "ID5"},
        CasoModelo{"GeralInutNFe", TVarianteAssinatura::vaGeral,
                   "<inutNFe><infInut Id=\"ID6\"></infInut></inutNFe>",
                   "<inutNFe><infInut Id=\"ID6\"></infInut>", "</inutNFe>", "ID6"},
        // In the general variant "<infCanc" comes before "<eventoCTe".
        CasoModelo{"GeralCancNFe", TVarianteAssinatura::vaGeral,
                   "<cancNFe><infCanc Id=\"ID7\"></infCanc></cancNFe>",
                   "<cancNFe><infCanc Id=\"ID7\"></infCanc>", "</cancNFe>", "ID7"}),
    [](const auto& info) { return std::string(info.param.nome); });

// mensagem is the expected start of the error text.
struct CasoFalha {
  const char* nome;
  TVarianteAssinatura variante;
  std::string xml;
  std::string mensagem;
};

class FalhasDaAssinatura : public ::testing::TestWithParam<CasoFalha> {};

TEST_P(FalhasDaAssinatura, RaiseTheSignersMessage) {
  const CasoFalha& c = GetParam();
  // The signer's own message, then the library's reason when it gave one.
  const std::string m = MensagemAoAssinar(c.variante, c.xml, *Certificado());
  EXPECT_EQ(m.substr(0, c.mensagem.size()), c.mensagem) << m;
  // Any text after the expected message must start with " (", which holds the library's reason.
  if (m.size() > c.mensagem.size()) {
    EXPECT_EQ(m.substr(c.mensagem.size(), 2), " (") << m;
  }
}

// In the two template cases the text already holds a Signature without the xmldsig namespace, and
// each variant fails with its own message. ReferenciaInexistente builds the template for a CTe
// whose Id is CTe2, strips that CTe's opening, and places the template after an infCte with Id
// CTe1. The Reference therefore names an Id the document lacks.
INSTANTIATE_TEST_SUITE_P(
    Casos, FalhasDaAssinatura,
    ::testing::Values(
        CasoFalha{"SemId", TVarianteAssinatura::vaCTe,
                  "<CTe><infCte versao=\"4.00\"></infCte></CTe>",
                  "Não encontrei inicio do URI: Id="},
        // "Id=" before the 6th character is not looked at.
        CasoFalha{"IdNoInicio", TVarianteAssinatura::vaGeral,
                  "<a Id=\"x\"><eventoCTe></eventoCTe></a>", "Não encontrei inicio do URI: Id="},
        CasoFalha{"SemAspasIniciais", TVarianteAssinatura::vaCTe,
                  "<CTe><infCte Id=CTe1></infCte></CTe>",
                  "Não encontrei inicio do URI: aspas inicial"},
        CasoFalha{"SemAspasFinais", TVarianteAssinatura::vaCTe, "<CTe><infCte Id=\"CTe1",
                  "Não encontrei inicio do URI: aspas final"},
        CasoFalha{"ModeloSemNamespaceCTe", TVarianteAssinatura::vaCTe,
                  "<CTe><infCte Id=\"CTe1\"/><Signature><SignedInfo/></Signature></CTe>",
                  "Falha ao setar assinatura."},
        CasoFalha{"ModeloSemNamespaceGeral", TVarianteAssinatura::vaGeral,
                  "<eventoCTe><infEvento Id=\"ID1\"/><Signature/></eventoCTe>",
                  "É preciso carregar o template antes de assinar."},
        CasoFalha{
            "ReferenciaInexistente", TVarianteAssinatura::vaCTe,
            "<CTe><infCte Id=\"CTe1\"/>" +
                zv::SubstituirTodos(zv::InserirModeloAssinatura(TVarianteAssinatura::vaCTe,
                                                                "<CTe><infCte Id=\"CTe2\"/></CTe>"),
                                    "<CTe><infCte Id=\"CTe2\"/>", ""),
            "Assinatura Falhou."}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(AssinarDocumento, TextThatDoesNotParseIsQuotedWhole) {
  // No "</inutCTe>": the cut keeps nothing, and the template with the end tag alone is not XML.
  const std::string xml = "<inutCTe><infInut Id=\"ID35\"><x></infInut>";
  const std::string esperado = "Não foi possível carregar o arquivo: " +
                               zv::InserirModeloAssinatura(TVarianteAssinatura::vaCTe, xml);
  EXPECT_EQ(MensagemAoAssinar(TVarianteAssinatura::vaCTe, xml, *Certificado()), esperado);
}

TEST(AssinarDocumento, CertificateWithoutPrivateKeyCannotSign) {
  const zv::CertificadoPtr c = Certificado();
  // A copy of the signing certificate built with a null private key.
  const zv::TCertificado semChave(X509_dup(c->Certificado()), nullptr, {}, "teste");
  EXPECT_EQ(MensagemAoAssinar(TVarianteAssinatura::vaCTe, zvtest::Fixture("cte_assinatura.xml"),
                              semChave),
            "Erro ao criar a chave do CSP.");
}

// texto and declaracao go to LimparXmlAssinado, and esperado is its exact result.
struct CasoLimpeza {
  const char* nome;
  std::string texto;
  std::string declaracao;
  std::string esperado;
};

class LimparXmlAssinado : public ::testing::TestWithParam<CasoLimpeza> {};

TEST_P(LimparXmlAssinado, Cleans) {
  const CasoLimpeza& c = GetParam();
  EXPECT_EQ(zv::LimparXmlAssinado(c.texto, c.declaracao), c.esperado);
}

// CR and LF go everywhere, even inside text. Spaces before SignatureValue stay and those after it
// go. Of several X509Certificate elements only the last is kept. An empty declaracao adds nothing.
// A given declaration is put in front when missing, replaces a different one along with the break
// after it, and leaves an equal one as it is.
INSTANTIATE_TEST_SUITE_P(
    Casos, LimparXmlAssinado,
    ::testing::Values(
        CasoLimpeza{"QuebrasDeLinha", "<a>\r\n<b>x\ny</b>\r</a>", "", "<a><b>xy</b></a>"},
        CasoLimpeza{"EspacosDepoisDeSignatureValue",
                    "<a><xNome>A  B</xNome><SignatureValue>AB CD\n EF</SignatureValue><KeyInfo "
                    "x=\"1\"><X509Certificate> MII A </X509Certificate></KeyInfo></a>",
                    "",
                    // Every space after the value goes, the blanks inside tags too.
                    "<a><xNome>A  B</xNome><SignatureValue>ABCDEF</SignatureValue><KeyInfox=\"1\">"
                    "<X509Certificate>MIIA</X509Certificate></KeyInfo></a>"},
        CasoLimpeza{"VariosCertificados",
                    "<X509Data><X509Certificate>AAA</X509Certificate><X509Certificate>BBB"
                    "</X509Certificate><X509Certificate>CCC</X509Certificate></X509Data>",
                    "", "<X509Data><X509Certificate>CCC</X509Certificate></X509Data>"},
        CasoLimpeza{"DeclaracaoAusenteVoltaNaFrente", "<a/>", "<?xml version=\"1.0\"?>",
                    "<?xml version=\"1.0\"?><a/>"},
        CasoLimpeza{"DeclaracaoDiferenteESubstituida", "<?xml version=\"1.0\"?>\n<a/>",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"},
        CasoLimpeza{"DeclaracaoIgualFica", "<?xml version=\"1.0\"?><a/>", "<?xml version=\"1.0\"?>",
                    "<?xml version=\"1.0\"?><a/>"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(VerificarAssinatura, ChainAndEmbeddedCertificateModes) {
  const std::string cte = zvtest::Fixture("cte_assinatura.xml");
  const std::string ca = zvtest::LerTexto(Pki().caBundle);

  // A certificate from outside the trusted CAs: the signature itself is right, the chain is not.
  const std::string estranho = Assinar(TVarianteAssinatura::vaCTe, cte, "desconhecido");
  const auto comCadeia = zv::VerificarAssinatura(estranho, ca);
  EXPECT_FALSE(comCadeia.valida);
  EXPECT_EQ(comCadeia.motivo, "Certificado do assinante não emitido por autoridade confiável");
  // No certificate is returned when the chain check fails.
  EXPECT_FALSE(comCadeia.certificado);
  // With an empty CA text, only the signature is checked, against its embedded certificate.
  const auto soEmbutido = zv::VerificarAssinatura(estranho, "");
  EXPECT_TRUE(soEmbutido.valida) << soEmbutido.motivo;
  // The returned certificate is the embedded signer's, identified by its subject.
  EXPECT_NE(soEmbutido.certificado->SubjectName().find("99887766000105"), std::string::npos);

  // An expired certificate does not pass the chain check.
  const std::string vencido = Assinar(TVarianteAssinatura::vaCTe, cte, "expirado");
  EXPECT_FALSE(zv::VerificarAssinatura(vencido, ca).valida);

  // The unsigned fixture has no Signature element.
  EXPECT_EQ(zv::VerificarAssinatura(cte, ca).motivo, "Assinatura não encontrada");
  // An unclosed element gives a reason that starts with "XML mal formado: ".
  EXPECT_EQ(zv::VerificarAssinatura("<a>", ca).motivo.rfind("XML mal formado: ", 0), 0u);
}

TEST(VerificarAssinatura, RefusesASecondElementWithTheSignedId) {
  const std::string assinado =
      Assinar(TVarianteAssinatura::vaCTe, zvtest::Fixture("cte_assinatura.xml"));
  // A copy of infCte with other values and the same Id, hidden in the supplementary group.
  const std::size_t ini = assinado.find("<infCte ");
  // 9 is the length of "</infCte>", so fim points just past the first infCte.
  const std::size_t fim = assinado.find("</infCte>") + 9;
  std::string copia = zv::SubstituirTodos(assinado.substr(ini, fim - ini), "150.00", "999.00");
  std::string embrulhado = assinado;
  // The copy goes just before the supplementary group's end tag, so two elements now carry the
  // signed Id.
  embrulhado.insert(embrulhado.find("</infCTeSupl>"), copia);
  const auto v = zv::VerificarAssinatura(embrulhado, zvtest::LerTexto(Pki().caBundle));
  // The test expects rejection even though the first infCte still matches the signed digest.
  EXPECT_FALSE(v.valida);
}
