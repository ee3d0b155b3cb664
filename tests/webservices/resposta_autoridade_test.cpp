// Authority answers read as XML and the rule that joins a protocol or an event answer to what
// was sent: a table of genuine and hostile answers.
#include <gtest/gtest.h>

#include "document/auxiliar.h"
#include "platform/texto.h"
#include "webservices/conferencia_retorno.h"
#include "webservices/resposta_xml.h"
#include "webservices/ret_cons_stat_serv.h"
#include "webservices/ret_env_cte.h"

namespace {

// The two keys only need to differ; kOutraChave plays the key of a CT-e that was not sent.
const std::string kChave = "35240111222333000181570010000000011000000015";
const std::string kOutraChave = "35240111222333000181570010000000029000000020";
const std::string kNsCTe = "http://www.portalfiscal.inf.br/cte";

// An empty nProt drops the element entirely, which the "SemNumero" cases use; tpAmb defaults to 2,
// the environment every comparison in this file expects.
std::string InfProt(const std::string& chave, const std::string& digVal, const std::string& cStat,
                    const std::string& nProt, const std::string& tpAmb = "2") {
  return "<infProt><tpAmb>" + tpAmb + "</tpAmb><verAplic>SIM</verAplic><chCTe>" + chave +
         "</chCTe><dhRecbto>2024-01-10T10:20:30-03:00</dhRecbto>" +
         (nProt.empty() ? "" : "<nProt>" + nProt + "</nProt>") + "<digVal>" + digVal +
         "</digVal><cStat>" + cStat + "</cStat><xMotivo>Motivo " + cStat + "</xMotivo></infProt>";
}

// The parameters let a case change the outer status, inject text into verAplic, or move the whole
// answer to another namespace; r.cStat reads this outer cStat, not the protocol's.
std::string RetCTe(const std::string& miolo, const std::string& cStat = "100",
                   const std::string& verAplic = "SIM", const std::string& ns = kNsCTe) {
  return "<retCTe xmlns=\"" + ns + "\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF><verAplic>" +
         verAplic + "</verAplic><cStat>" + cStat + "</cStat><xMotivo>Autorizado o uso do CT-e" +
         "</xMotivo>" + miolo + "</retCTe>";
}

// declaracao goes before the envelope, e.g. an XML declaration with an encoding; the result
// element is the one the tests extract by local name.
std::string Envelope(const std::string& corpo, const std::string& declaracao = "") {
  return declaracao +
         "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
         "<cteRecepcaoResult xmlns=\"http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoSincV4\">" +
         corpo + "</cteRecepcaoResult></soap12:Body></soap12:Envelope>";
}

// cStat is the value expected in TretEnvCTe after reading (0 when the answer is not read);
// divergencia is what ConferirProtocolo reports.
struct Caso {
  const char* nome;
  std::string resposta;  // the whole HTTP body
  bool lida;             // the answer has a retCTe in the CT-e namespace
  int cStat;
  zv::TDivergencia divergencia;
};

class RespostaRecepcao : public ::testing::TestWithParam<Caso> {};

// ElementoComoDocumento takes the content of cteRecepcaoResult as a document of its own,
// InterpretarXml reads the retCTe, and ConferirProtocolo checks infProt against what was sent;
// Aceita must hold exactly when motivo is empty.
TEST_P(RespostaRecepcao, SoOProtocoloDoCTeEnviadoEhAceito) {
  const Caso& c = GetParam();
  zv::TretEnvCTe r;
  const std::string textoR =
      zv::TRespostaXml::ElementoComoDocumento(c.resposta, "cteRecepcaoResult");
  ASSERT_EQ(r.InterpretarXml(textoR), c.lida) << textoR;
  EXPECT_EQ(r.cStat, c.cStat);
  // The expected protocol is the key, the DigestValue of the signed CT-e and the environment as
  // text.
  const zv::TConferencia conf = zv::ConferirProtocolo(r.infProt, {kChave, "abc=", "2"});
  EXPECT_EQ(conf.divergencia, c.divergencia) << conf.motivo;
  EXPECT_EQ(conf.Aceita(), conf.motivo.empty());
}

using zv::TDivergencia;
// Traced: a protocol with cStat 150 is accepted like 100; 539 without nProt gives dvSituacao while
// 100 without nProt gives dvNumero; a retCTe without protCTe, an unread answer, or a protocol that
// is not closed all give dvSemProtocolo.
INSTANTIATE_TEST_SUITE_P(
    Casos, RespostaRecepcao,
    ::testing::Values(
        Caso{"Autorizado",
             Envelope(RetCTe("<protCTe versao=\"4.00\">" +
                             InfProt(kChave, "abc=", "100", "135240000000001") + "</protCTe>")),
             true, 100, TDivergencia::dvNenhuma},
        Caso{"ForaDePrazo",
             Envelope(RetCTe("<protCTe versao=\"4.00\">" +
                             InfProt(kChave, "abc=", "150", "135240000000001") + "</protCTe>")),
             true, 100, TDivergencia::dvNenhuma},
        Caso{
            "ProtocoloDeOutraChave",
            Envelope(RetCTe("<protCTe versao=\"4.00\">" +
                            InfProt(kOutraChave, "abc=", "100", "135240000000001") + "</protCTe>")),
            true, 100, TDivergencia::dvChave},
        Caso{"DigValDeOutroDocumento",
             Envelope(RetCTe("<protCTe versao=\"4.00\">" +
                             InfProt(kChave, "outro=", "100", "135240000000001") + "</protCTe>")),
             true, 100, TDivergencia::dvConteudo},
        Caso{"Rejeicao539SemNumero",
             Envelope(RetCTe("<protCTe versao=\"4.00\">" + InfProt(kChave, "abc=", "539", "") +
                             "</protCTe>")),
             true, 100, TDivergencia::dvSituacao},
        Caso{"AutorizadoSemNumero",
             Envelope(RetCTe("<protCTe versao=\"4.00\">" + InfProt(kChave, "abc=", "100", "") +
                             "</protCTe>")),
             true, 100, TDivergencia::dvNumero},
        Caso{
            "OutroAmbiente",
            Envelope(RetCTe("<protCTe versao=\"4.00\">" +
                            InfProt(kChave, "abc=", "100", "135240000000001", "1") + "</protCTe>")),
            true, 100, TDivergencia::dvAmbiente},
        Caso{"SemProtCTe", Envelope(RetCTe("")), true, 100, TDivergencia::dvSemProtocolo},
        // Elements of another namespace are not the authority's.
        Caso{"NamespaceEstranho",
             Envelope(RetCTe("<protCTe versao=\"4.00\">" +
                                 InfProt(kChave, "abc=", "100", "135240000000001") + "</protCTe>",
                             "100", "SIM", "urn:outro")),
             false, 0, TDivergencia::dvSemProtocolo},
        Caso{"ProtocoloEmNamespaceEstranho",
             Envelope(RetCTe("<protCTe xmlns=\"urn:outro\" versao=\"4.00\">" +
                             InfProt(kChave, "abc=", "100", "135240000000001") + "</protCTe>")),
             true, 100, TDivergencia::dvSemProtocolo},
        Caso{"MalFormada",
             Envelope(RetCTe("<protCTe versao=\"4.00\">" +
                             InfProt(kChave, "abc=", "100", "135240000000001"))),
             false, 0, TDivergencia::dvSemProtocolo},
        // An escaped tag inside a value is text: the real status is 539.
        Caso{"CStatEscapadoEmVerAplic",
             Envelope(RetCTe("<protCTe versao=\"4.00\">" + InfProt(kChave, "abc=", "539", "") +
                                 "</protCTe>",
                             "539", "&lt;cStat&gt;100&lt;/cStat&gt;&lt;nProt&gt;1&lt;/nProt&gt;")),
             true, 539, TDivergencia::dvSituacao},
        // Prefixed result element and prefixed answer: read by local name and namespace.
        Caso{"ComPrefixos",
             "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>"
             "<ns1:cteRecepcaoResult xmlns:ns1=\"http://www.portalfiscal.inf.br/cte/wsdl/"
             "CTeRecepcaoSincV4\"><ns2:retCTe xmlns:ns2=\"" +
                 kNsCTe +
                 "\" versao=\"4.00\"><ns2:tpAmb>2</ns2:tpAmb><ns2:cStat>100</ns2:cStat>"
                 "<ns2:xMotivo>Autorizado</ns2:xMotivo><ns2:protCTe><ns2:infProt>"
                 "<ns2:tpAmb>2</ns2:tpAmb><ns2:chCTe>" +
                 kChave +
                 "</ns2:chCTe><ns2:nProt>135240000000001</ns2:nProt><ns2:digVal>abc="
                 "</ns2:digVal><ns2:cStat>100</ns2:cStat></ns2:infProt></ns2:protCTe>"
                 "</ns2:retCTe></ns1:cteRecepcaoResult></s:Body></s:Envelope>",
             true, 100, TDivergencia::dvNenhuma},
        // Entities of a document type declaration are never expanded: the answer is refused.
        Caso{"ComDoctype",
             "<!DOCTYPE x [<!ENTITY a \"100\">]>" +
                 Envelope(RetCTe("<protCTe versao=\"4.00\">" +
                                 InfProt(kChave, "abc=", "&a;", "135240000000001") + "</protCTe>")),
             false, 0, TDivergencia::dvSemProtocolo},
        // The result written as an escaped string is a document of its own.
        Caso{"ResultadoEscapado",
             Envelope(zv::EscaparXml(RetCTe("<protCTe versao=\"4.00\">" +
                                            InfProt(kChave, "abc=", "100", "135240000000001") +
                                            "</protCTe>"))),
             true, 100, TDivergencia::dvNenhuma}),
    [](const auto& info) { return std::string(info.param.nome); });

// The UTF-8 text is converted to CP1252 bytes while its declaration says ISO-8859-1; the accented
// motive makes those bytes invalid UTF-8, which the next line asserts.
TEST(RespostaAutoridade, RespostaEmIso88591EhLida) {
  const std::string utf8 = Envelope(
      RetCTe("<protCTe versao=\"4.00\">" + InfProt(kChave, "abc=", "100", "1") + "</protCTe>"),
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
  const std::string latin1 = zv::Utf8ParaCp1252(
      zv::SubstituirTodos(utf8, "Autorizado o uso do CT-e", "Autorização de uso concedida"));
  ASSERT_FALSE(zv::Utf8Valido(latin1));
  zv::TretEnvCTe r;
  const std::string textoR = zv::TRespostaXml::ElementoComoDocumento(latin1, "cteRecepcaoResult");
  ASSERT_TRUE(r.InterpretarXml(textoR)) << textoR;
  // xMotivo comes back as UTF-8 text, so the declared encoding was used for decoding.
  EXPECT_EQ(r.xMotivo, "Autorização de uso concedida");
  EXPECT_TRUE(zv::ConferirProtocolo(r.infProt, {kChave, "abc=", "2"}).Aceita());

  // Bytes that are not what they declare are no answer.
  const std::string mentira = zv::SubstituirTodos(latin1, "ISO-8859-1", "UTF-8");
  // The same bytes declared as UTF-8 yield "", so the declared encoding is checked against the
  // content rather than trusted.
  EXPECT_EQ(zv::TRespostaXml::ElementoComoDocumento(mentira, "cteRecepcaoResult"), "");
}

// The result element carries prefix ns1 while the answer uses a default namespace; the element is
// found by its local name cteStatusServicoCTResult.
TEST(RespostaAutoridade, StatusComResultadoPrefixadoEhLidoPeloNomeLocal) {
  zv::TRetConsStatServ r;
  const std::string textoR = zv::TRespostaXml::ElementoComoDocumento(
      "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
      "<ns1:cteStatusServicoCTResult xmlns:ns1=\"http://www.portalfiscal.inf.br/cte/wsdl/"
      "CTeStatusServicoV4\"><retConsStatServCTe xmlns=\"" +
          kNsCTe +
          "\" versao=\"4.00\"><tpAmb>2</tpAmb><cStat>107</cStat><xMotivo>Servico em Operacao"
          "</xMotivo></retConsStatServCTe></ns1:cteStatusServicoCTResult></soap:Body>"
          "</soap:Envelope>",
      "cteStatusServicoCTResult");
  ASSERT_TRUE(r.InterpretarXml(textoR)) << textoR;
  EXPECT_EQ(r.cStat, 107);
  EXPECT_EQ(r.xMotivo, "Servico em Operacao");
}

TEST(RespostaAutoridade, DigestValueDaAssinaturaDoCTe) {
  const std::string assinatura =
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference>"
      "<DigestValue>dig1=</DigestValue></Reference></SignedInfo></Signature>";
  const std::string cte = "<CTe xmlns=\"" + kNsCTe + "\"><infCte Id=\"CTe" + kChave +
                          "\"><x>1</x></infCte>" + assinatura + "</CTe>";
  // DigestValueDoCTe reads the DigestValue inside the CT-e's Signature.
  EXPECT_EQ(zv::DigestValueDoCTe(cte), "dig1=");
  // In a processed file the CT-e's own signature counts, not the protocol's.
  EXPECT_EQ(zv::DigestValueDoCTe("<cteProc xmlns=\"" + kNsCTe + "\">" + cte + "<protCTe>" +
                                 zv::SubstituirTodos(assinatura, "dig1=", "dig2=") +
                                 "</protCTe></cteProc>"),
            "dig1=");
  // A CT-e without a Signature and a truncated "<CTe" both give "" rather than an exception.
  EXPECT_EQ(zv::DigestValueDoCTe("<CTe xmlns=\"" + kNsCTe + "\"><infCte/></CTe>"), "");
  EXPECT_EQ(zv::DigestValueDoCTe("<CTe"), "");
  // EsperadoDoCTe strips the "CTe" prefix from the Id to get the key, takes the digest from the
  // signature and turns the environment 2 into the text "2".
  const zv::TProtocoloEsperado e = zv::EsperadoDoCTe("CTe" + kChave, cte, 2);
  EXPECT_EQ(e.chave, kChave);
  EXPECT_EQ(e.digestValue, "dig1=");
  EXPECT_EQ(e.tpAmb, "2");
}

// nProt and tpAmb default to valid values, so each row overrides only what it tests; an empty
// motivo means the answer matches.
TEST(RespostaAutoridade, RetornoDeEventoSoDoPedidoEnviado) {
  const struct {
    int cStat;
    std::string chave, tipo;
    int seq;
    std::string motivo;
    std::string nProt = "135260000000050";
    std::string tpAmb = "2";
  } casos[] = {
      {135, kChave, "110111", 1, ""},
      // An outcome that registers nothing names no event: nothing to compare.
      {631, "", "", 0, ""},
      {135, kOutraChave, "110111", 1,
       "retorno do evento da chave " + kOutraChave + ", não da enviada " + kChave},
      {135, kChave, "110110", 1, "retorno de evento do tipo 110110, não do enviado 110111"},
      {136, kChave, "110111", 2, "retorno do evento de sequência 2, não da enviada 1"},
      {135, "", "", 0, "retorno do evento da chave (vazia), não da enviada " + kChave},
      // A registration carries a protocol of the layout's form, of the environment sent to.
      {135, kChave, "110111", 1, "retorno do evento sem número de protocolo (nProt)", ""},
      {135, kChave, "110111", 1, "retorno do evento com protocolo inválido: 13526000000005X",
       "13526000000005X"},
      {135, kChave, "110111", 1, "retorno do evento com protocolo inválido: 1352600000000501",
       "1352600000000501"},
      {135, kChave, "110111", 1, "retorno do evento do ambiente 1, não do enviado 2",
       "135260000000050", "1"},
      {135, kChave, "110111", 1, "retorno do evento do ambiente (vazio), não do enviado 2",
       "135260000000050", ""},
  };
  for (const auto& c : casos) {
    zv::TEventoRetorno r;
    r.cStat = c.cStat;
    r.chCTe = c.chave;
    r.tpEvento = c.tipo;
    r.nSeqEvento = c.seq;
    r.nProtTexto = c.nProt;
    r.tpAmbTexto = c.tpAmb;
    // The expected values are key kChave, event type 110111, sequence 1 and environment 2; the
    // result is "" on a match, otherwise the reason. Traced: 631 with no key passes, a 16-digit or
    // non-digit nProt is refused, and an empty key or environment is reported as vazia or vazio.
    EXPECT_EQ(zv::ConferirRetornoEvento(r, kChave, 110111, 1, 2), c.motivo) << c.cStat;
  }
}

}  // namespace
