// The simulator as a client meets it: HTTPS on loopback with a client certificate, SOAP 1.2
// envelopes, the official answer schemas, the data folder across runs and the failure switches.
#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <csignal>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "document/auxiliar.h"
#include "document/chave_acesso.h"
#include "document/cte_escritor.h"
#include "documento_xml.h"
#include "platform/base64.h"
#include "platform/texto.h"
#include "security/assinatura.h"
#include "security/assinatura_qrcode.h"
#include "security/certificado.h"
#include "security/validacao_schema.h"
#include "support/casos_reforma.h"
#include "support/cte_exemplo.h"
#include "support/cte_reforma_exemplo.h"
#include "support/pki.h"
#include "support/simulador_sefaz.h"
#include "support/test_support.h"

namespace {

using zvtest::PastaTemporaria;
using zvtest::SimuladorSefaz;

// The cteDadosMsg element in each request body gets this prefix followed by the service name as
// its namespace, as Envelope builds it.
const std::string kWsdl = "http://www.portalfiscal.inf.br/cte/wsdl/";
// Namespace of the request and answer elements inside the SOAP body; the cancellation and EPEC
// events also carry it on eventoCTe.
const std::string kNsCTe = "http://www.portalfiscal.inf.br/cte";
// The four service paths are written in different forms; the status test shows the simulator
// answering the same service on six such forms.
const std::string kStatus = "/ws/CTeStatusServicoV4/CTeStatusServicoV4.asmx";
const std::string kRecepcao = "/CTeWS/WS/CTeRecepcaoSincV4.asmx";
const std::string kConsulta = "/cte4/CTeConsultaV4";
const std::string kEvento = "/ws/CTeRecepcaoEventoV4";
// The sender name the fixture already carries; a test that passes another name to MontarCTe
// expects that CT-e to be refused with 646.
const std::string kNomeHomologacao = "CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";

// Reads the named PKCS#12 file of the test PKI and opens it with the PKI's shared password; each
// call reads the file again.
std::shared_ptr<const zv::TCertificado> Certificado(const std::string& nome) {
  const auto& pki = zvtest::Pki();
  return zv::TCertificado::DePkcs12(zvtest::LerTexto(pki.Pfx(nome)), pki.senha, nome);
}

// recebida stays false when no HTTP answer arrived (refused handshake, dropped connection,
// timeout); status and corpo then stay 0 and empty.
struct RespostaHttp {
  bool recebida = false;
  int status = 0;
  std::string corpo;
};

// Posts one SOAP 1.2 request over TLS to the simulator on loopback, presenting the named
// certificate as the client identity.
RespostaHttp Postar(int porta, const std::string& caminho, const std::string& corpo,
                    const std::string& certificado = "empresa") {
  // A refused handshake closes the socket under the client's feet.
  signal(SIGPIPE, SIG_IGN);
  const auto cert = Certificado(certificado);
  httplib::SSLClient cliente("127.0.0.1", porta, cert->Certificado(), cert->ChavePrivada());
  // The server certificate must chain to the test CA bundle; with verification on, a server it
  // does not vouch for gives no answer, so recebida stays false.
  cliente.set_ca_cert_path(zvtest::Pki().caBundle.c_str());
  cliente.enable_server_certificate_verification(true);
  // A 20-second read timeout bounds a call whose server never answers; the call then returns with
  // recebida false instead of blocking the test.
  cliente.set_read_timeout(20, 0);
  const auto r = cliente.Post(caminho.c_str(), corpo, "application/soap+xml; charset=utf-8");
  RespostaHttp resposta;
  // Only an answer that arrived fills the struct; HTTP errors such as 404 or 500 still count as
  // received, with their status and body.
  if (r) resposta = {true, r->status, r->body};
  return resposta;
}

// Wraps `dados` in a SOAP 1.2 envelope; for example servico "CTeStatusServicoV4" gives the
// cteDadosMsg namespace kWsdl + "CTeStatusServicoV4". A CRLF follows the closing tag.
std::string Envelope(const std::string& servico, const std::string& dados) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><cteDadosMsg "
         "xmlns=\"" +
         kWsdl + servico + "\">" + dados + "</cteDadosMsg></soap12:Body></soap12:Envelope>\r\n";
}

// Status request with cUF 35; the tests expect 107 for the default tpAmb 2 and 252 when tpAmb is
// "1".
std::string PedidoStatus(const std::string& tpAmb = "2") {
  return Envelope("CTeStatusServicoV4", "<consStatServCTe xmlns=\"" + kNsCTe +
                                            "\" versao=\"4.00\"><tpAmb>" + tpAmb +
                                            "</tpAmb><cUF>35</cUF><xServ>STATUS</xServ>"
                                            "</consStatServCTe>");
}

// Situation query in tpAmb 2; the key is inserted as given, so a key with a wrong check digit
// reaches the simulator unchanged, which the 236 case relies on.
std::string PedidoConsulta(const std::string& chave) {
  return Envelope("CTeConsultaV4", "<consSitCTe xmlns=\"" + kNsCTe +
                                       "\" versao=\"4.00\"><tpAmb>2</tpAmb><xServ>CONSULTAR"
                                       "</xServ><chCTe>" +
                                       chave + "</chCTe></consSitCTe>");
}

// Compresses in gzip format: windowBits 16 + MAX_WBITS makes zlib write the gzip header and
// trailer instead of a raw zlib stream, and memLevel 9 is the largest.
std::string Gzip(const std::string& texto) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  // deflateBound gives the worst-case output size for the whole input, with 32 bytes more, so one
  // deflate call with Z_FINISH has room for all output.
  std::string saida(deflateBound(&z, texto.size()) + 32, '\0');
  // zlib's input pointer is not const, hence the const_cast; deflate only reads from it.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(texto.data()));
  z.avail_in = static_cast<uInt>(texto.size());
  z.next_out = reinterpret_cast<Bytef*>(saida.data());
  z.avail_out = static_cast<uInt>(saida.size());
  deflate(&z, Z_FINISH);
  // Shrinks the buffer to the bytes deflate actually wrote.
  saida.resize(z.total_out);
  deflateEnd(&z);
  return saida;
}

// chave is the 44-character access key with its check digit; xml carries the same key in its Id.
struct CTeDeTeste {
  std::string chave;
  std::string xml;  // signed
};

using Trocas = std::vector<std::pair<std::string, std::string>>;

// The signing tests' CT-e with its own number, environment and sender name, key and check
// digit made to agree, `trocas` made in its text, signed by the test company.
// With `tpEmis` 4 (EPEC) the QR code carries the key signed by the test company.
CTeDeTeste MontarCTe(int nCT, const std::string& tpAmb = "2",
                     const std::string& nomeRemetente = kNomeHomologacao,
                     const std::string& dhEmi = "2025-01-15T10:30:00-03:00",
                     const Trocas& trocas = {}, char tpEmis = '1') {
  // Every later replacement searches the fixture's exact original text (this dhEmi, nCT 123, cDV
  // 0, tpAmb 2, tpEmis 1), and SubstituirPrimeiro changes only the first match.
  std::string xml = zvtest::LerTexto(zvtest::PastaFonte() + "/tests/fixtures/cte_assinatura.xml");
  xml = zv::SubstituirPrimeiro(xml, "<dhEmi>2025-01-15T10:30:00-03:00</dhEmi>",
                               "<dhEmi>" + dhEmi + "</dhEmi>");
  // Key body of 43 characters: cUF 35, year and month taken from dhEmi ("2025-01-15..." gives
  // "2501"), CNPJ 11222333000181 with model 57 and series 001, nCT padded to nine digits, tpEmis
  // and the code 12345678.
  std::string chave = "35" + dhEmi.substr(2, 2) + dhEmi.substr(5, 2) + "1122233300018157001" +
                      zv::CompletarZeros(nCT, 9) + tpEmis + "12345678";
  int dv = 0;
  // CalcularDVChave writes the digit for the 43 characters into dv; appended, it makes the
  // 44-character key that must also go into cDV.
  zv::CalcularDVChave(dv, chave);
  chave += std::to_string(dv);
  // The fixture's old key is read from its Id and replaced everywhere in the text, so the Id and
  // any other copy of the key match the new one.
  const std::string idAntigo = zv::TextoEntre(xml, "Id=\"CTe", "\"");
  xml = zv::SubstituirTodos(xml, idAntigo, chave);
  xml = zv::SubstituirPrimeiro(xml, "<nCT>123</nCT>", "<nCT>" + std::to_string(nCT) + "</nCT>");
  xml = zv::SubstituirPrimeiro(xml, "<cDV>0</cDV>", "<cDV>" + std::to_string(dv) + "</cDV>");
  xml = zv::SubstituirPrimeiro(xml, "<tpAmb>2</tpAmb>", "<tpAmb>" + tpAmb + "</tpAmb>");
  xml = zv::SubstituirPrimeiro(xml, "<tpEmis>1</tpEmis>",
                               "<tpEmis>" + std::string(1, tpEmis) + "</tpEmis>");
  // Only EPEC emission (tpEmis 4) gets the key's QR-code signature, added as an escaped &sign=
  // parameter before </qrCodCTe>; a tpEmis 5 CT-e left without it is expected to get 853.
  if (tpEmis == '4')
    xml = zv::SubstituirPrimeiro(
        xml, "</qrCodCTe>",
        "&amp;sign=" + zv::AssinaturaDaChaveQRCode(chave, *Certificado("empresa")) + "</qrCodCTe>");
  // With the default name the searched and the new text are the same, so the document is
  // unchanged.
  xml = zv::SubstituirPrimeiro(xml, "<xNome>" + kNomeHomologacao + "</xNome>",
                               "<xNome>" + nomeRemetente + "</xNome>");
  // A regime-normal issuer sends the IBS/CBS group (here without figures, as for an immune
  // service), which the authority requires from documents issued since late 2025.
  xml = zv::SubstituirPrimeiro(xml, "</imp>",
                               "<IBSCBS><CST>410</CST><cClassTrib>410001</cClassTrib></IBSCBS>"
                               "<vTotDFe>150.00</vTotDFe></imp>");
  // Each swap must find its text or the test fails naming it; swaps run after the QR and IBSCBS
  // edits, so they can change those too (the 855 case alters &amp;sign=), and before signing, so
  // the signature covers them.
  for (const auto& [de, para] : trocas) {
    EXPECT_NE(xml.find(de), std::string::npos) << de;
    xml = zv::SubstituirPrimeiro(xml, de, para);
  }
  // Signed last, over the fully edited text, with the test company's certificate.
  return {chave,
          zv::AssinarDocumento(zv::TVarianteAssinatura::vaCTe, xml, *Certificado("empresa"))};
}

// The reception service takes the signed CT-e gzip-compressed and then Base64-encoded as the whole
// content of cteDadosMsg.
std::string PedidoRecepcao(const CTeDeTeste& cte) {
  return Envelope("CTeRecepcaoSincV4", zv::CodificarBase64(Gzip(cte.xml)));
}

// Builds and signs a cancellation event (tpEvento 110111, nSeqEvento 1) for `chave` citing the
// authorisation protocol nProt; its Id joins "ID110111", the key and "001".
std::string PedidoCancelamento(const std::string& chave, const std::string& nProt,
                               const std::string& dhEvento = "2025-01-15T11:00:00-03:00") {
  const std::string evento =
      "<eventoCTe xmlns=\"" + kNsCTe + "\" versao=\"4.00\"><infEvento Id=\"ID110111" + chave +
      "001\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>" + zvtest::kCnpjEmpresa + "</CNPJ><chCTe>" +
      chave + "</chCTe><dhEvento>" + dhEvento +
      "</dhEvento><tpEvento>110111</tpEvento>"
      "<nSeqEvento>1</nSeqEvento><detEvento versaoEvento=\"4.00\"><evCancCTe><descEvento>"
      "Cancelamento</descEvento><nProt>" +
      nProt +
      "</nProt><xJust>Erro na digitacao do tomador</xJust></evCancCTe></detEvento></infEvento>"
      "</eventoCTe>";
  const std::string assinado =
      zv::AssinarDocumento(zv::TVarianteAssinatura::vaGeral, evento, *Certificado("empresa"));
  // The signed text is cut at <eventoCTe, since anything before the root, such as an XML
  // declaration, cannot stand inside the SOAP body.
  return Envelope("CTeRecepcaoEventoV4", assinado.substr(assinado.find("<eventoCTe")));
}

// Returns the text of the first <tag>...</tag>; in a situation answer that embeds events the outer
// cStat comes first, so an event's own cStat must be read from an extracted retEventoCTe.
std::string Campo(const std::string& texto, const std::string& tag) {
  return zv::TextoEntre(texto, "<" + tag + ">", "</" + tag + ">");
}

// The answer's result XML is valid against its official schema (by default the one named after
// the element).
void EsperarValida(const std::string& corpo, const std::string& elemento, std::string schema = "") {
  // The default schema path comes from the element name; for example "retCTe" gives
  // Schemas/retCTe_v4.00.xsd beside the binaries.
  if (schema.empty()) schema = zvtest::PastaBin() + "/Schemas/" + elemento + "_v4.00.xsd";
  std::string motivo;
  // On failure both the validator's reason and the whole answer are printed.
  EXPECT_TRUE(zv::ValidarElementoContraSchema(corpo, elemento, schema, motivo)) << motivo << "\n"
                                                                                << corpo;
}

// The situation answer with the processed events inside: its procEventoCTe is a strict
// wildcard, which the official set satisfies with the processed event's own declaration.
std::string SchemaSituacaoComEventos(const PastaTemporaria& pasta) {
  // A wrapper schema in the CT-e namespace includes both official files by absolute path, so one
  // validation sees retConsSitCTe and the procEventoCTe declaration that its strict wildcard
  // needs.
  const std::string schemas = zvtest::PastaBin() + "/Schemas/";
  const std::string arquivo = pasta.Arquivo("situacao_com_eventos.xsd");
  zvtest::GravarTexto(
      arquivo, "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"" +
                   kNsCTe + "\" elementFormDefault=\"qualified\"><xs:include schemaLocation=\"" +
                   schemas + "retConsSitCTe_v4.00.xsd\"/><xs:include schemaLocation=\"" + schemas +
                   "procEventoCTe_v4.00.xsd\"/></xs:schema>");
  return arquivo;
}

// Every path form must answer HTTP 200, cStat 107 and a schema-valid reply; then tpAmb 1 gets 252,
// an unknown path 404, and Parar is expected to return 0.
TEST(Simulador, StatusEmOperacaoEmTodoCaminhoDeAutorizador) {
  PastaTemporaria dados;
  SimuladorSefaz sim(dados.Caminho());
  // kStatus.c_str() keeps every entry a const char*, as one braced list needs a single element
  // type; each is then copied into a std::string.
  for (const std::string caminho : {"/ws/CTeStatusServicoV4", "/ctews2/services/CTeStatusServicoV4",
                                    "/cte/services/CTeStatusServicoV4", "/cte4/CTeStatusServicoV4",
                                    "/CTeWS/WS/CTeStatusServicoV4.asmx", kStatus.c_str()}) {
    const RespostaHttp r = Postar(sim.Porta(), caminho, PedidoStatus());
    // ASSERT stops at the first path with no answer rather than checking an empty body.
    ASSERT_TRUE(r.recebida) << caminho;
    EXPECT_EQ(r.status, 200) << caminho;
    EXPECT_EQ(Campo(r.corpo, "cStat"), "107") << caminho;
    EXPECT_EQ(Campo(r.corpo, "xMotivo"), "Serviço em Operação");
    EsperarValida(r.corpo, "retConsStatServCTe");
  }
  EXPECT_EQ(Campo(Postar(sim.Porta(), kStatus, PedidoStatus("1")).corpo, "cStat"), "252");
  EXPECT_EQ(Postar(sim.Porta(), "/ws/Inexistente", PedidoStatus()).status, 404);
  EXPECT_EQ(sim.Parar(), 0);
}

// Only the client certificate differs: the one from another authority gets no HTTP answer at all,
// while the company's certificate is answered by the same running simulator.
TEST(Simulador, RecusaCertificadoDeClienteDeOutraAutoridade) {
  PastaTemporaria dados;
  SimuladorSefaz sim(dados.Caminho());
  EXPECT_FALSE(Postar(sim.Porta(), kStatus, PedidoStatus(), "desconhecido").recebida);
  EXPECT_TRUE(Postar(sim.Porta(), kStatus, PedidoStatus(), "empresa").recebida);
}

// Two simulator runs share one data folder: the first authorises the CT-e and sees the duplicate
// refused, the second must still know the authorisation, then cancels it.
TEST(Simulador, AutorizaUmaVezConsultaECancelaEntreExecucoes) {
  PastaTemporaria dados;
  const CTeDeTeste cte = MontarCTe(501);
  std::string nProt;
  {
    SimuladorSefaz sim(dados.Caminho());
    // Before anything is sent the key is unknown: 217.
    const RespostaHttp antes = Postar(sim.Porta(), kConsulta, PedidoConsulta(cte.chave));
    EXPECT_EQ(Campo(antes.corpo, "cStat"), "217");
    EsperarValida(antes.corpo, "retConsSitCTe");

    const RespostaHttp autorizado = Postar(sim.Porta(), kRecepcao, PedidoRecepcao(cte));
    EXPECT_EQ(Campo(autorizado.corpo, "cStat"), "100") << autorizado.corpo;
    EsperarValida(autorizado.corpo, "retCTe");
    nProt = Campo(autorizado.corpo, "nProt");
    // The protocol has 15 characters; the second identical sending is refused with 204 and must
    // quote that protocol in xMotivo as [nProt:...].
    EXPECT_EQ(nProt.size(), 15u);
    EXPECT_EQ(Campo(autorizado.corpo, "chCTe"), cte.chave);

    const RespostaHttp duplicado = Postar(sim.Porta(), kRecepcao, PedidoRecepcao(cte));
    EXPECT_EQ(Campo(duplicado.corpo, "cStat"), "204");
    EXPECT_NE(Campo(duplicado.corpo, "xMotivo").find("[nProt:" + nProt + "]"), std::string::npos);
  }
  // Another run on the same data folder is the same authority.
  SimuladorSefaz sim(dados.Caminho());
  // The new process answers from the stored state: cStat 100 and the same protocol as the first
  // run.
  const RespostaHttp situacao = Postar(sim.Porta(), kConsulta, PedidoConsulta(cte.chave));
  EXPECT_EQ(Campo(situacao.corpo, "cStat"), "100");
  EXPECT_EQ(Campo(situacao.corpo, "nProt"), nProt);
  EsperarValida(situacao.corpo, "retConsSitCTe");

  // The cancellation cites the stored protocol and is registered (135); the identical event sent
  // again gets 631.
  const RespostaHttp cancelado = Postar(sim.Porta(), kEvento, PedidoCancelamento(cte.chave, nProt));
  EXPECT_EQ(Campo(cancelado.corpo, "cStat"), "135") << cancelado.corpo;
  EsperarValida(cancelado.corpo, "retEventoCTe");
  const RespostaHttp repetido = Postar(sim.Porta(), kEvento, PedidoCancelamento(cte.chave, nProt));
  EXPECT_EQ(Campo(repetido.corpo, "cStat"), "631");

  // After cancellation the situation is 101 and the answer embeds the processed events, so it is
  // checked against the composed schema.
  const RespostaHttp depois = Postar(sim.Porta(), kConsulta, PedidoConsulta(cte.chave));
  EXPECT_EQ(Campo(depois.corpo, "cStat"), "101");
  EsperarValida(depois.corpo, "retConsSitCTe", SchemaSituacaoComEventos(dados));
  const std::string retEvento = zv::TextoEntre(depois.corpo, "<retEventoCTe", "</retEventoCTe>");
  EXPECT_EQ(Campo(retEvento, "cStat"), "135");
  EXPECT_EQ(Campo(retEvento, "tpEvento"), "110111");
}

TEST(Simulador, RejeitaPelasRegrasDoManual) {
  PastaTemporaria dados;
  SimuladorSefaz sim(dados.Caminho());
  struct Caso {
    CTeDeTeste cte;
    std::string cStat;
  };
  // Distinct numbers keep keys apart: tpAmb 1 gets 252, and in tpAmb 2 a sender name other than
  // the fixed text gets 646; each refused CT-e must stay unknown (217).
  const std::vector<Caso> casos = {
      {MontarCTe(601, "1"), "252"},
      {MontarCTe(602, "2", "TRANSPORTADORA DE VERDADE LTDA"), "646"},
  };
  for (const Caso& c : casos) {
    const RespostaHttp r = Postar(sim.Porta(), kRecepcao, PedidoRecepcao(c.cte));
    EXPECT_EQ(Campo(r.corpo, "cStat"), c.cStat) << r.corpo;
    EsperarValida(r.corpo, "retCTe");
    EXPECT_EQ(Campo(Postar(sim.Porta(), kConsulta, PedidoConsulta(c.cte.chave)).corpo, "cStat"),
              "217");
  }
  // Altered after signing.
  CTeDeTeste adulterado = MontarCTe(603);
  // Edits the signed text after signing (its first "150.00" becomes "15.00"), so the signature no
  // longer covers the content; expected 297.
  adulterado.xml = zv::SubstituirPrimeiro(adulterado.xml, "150.00", "15.00");
  EXPECT_EQ(Campo(Postar(sim.Porta(), kRecepcao, PedidoRecepcao(adulterado)).corpo, "cStat"),
            "297");
}

// An instant as a document carries it: wall time at `minutos` from UTC, and the offset.
std::string DataHora(std::time_t instante, int minutos) {
  // Shifts the instant by the offset and formats with gmtime_r, so the host's time zone plays no
  // part; an instant at 13:00 UTC with minutos -180 gives "...T10:00:00-03:00".
  const std::time_t local = instante + minutos * 60;
  std::tm partes{};
  gmtime_r(&local, &partes);
  char texto[32];
  std::strftime(texto, sizeof texto, "%Y-%m-%dT%H:%M:%S", &partes);
  // Sign and magnitude are split so negative offsets format right: -180 gives "-03:00", 540 gives
  // "+09:00", -90 gives "-01:30".
  const int absoluto = minutos < 0 ? -minutos : minutos;
  char fuso[16];
  std::snprintf(fuso, sizeof fuso, "%c%02d:%02d", minutos < 0 ? '-' : '+', absoluto / 60,
                absoluto % 60);
  return std::string(texto) + fuso;
}

// kEventoSvcRs is the path the EPEC test expects to register an EPEC (136); kEventoSP the one it
// expects to refuse it (653).
const std::string kEventoSvcRs = "/ws/CTeRecepcaoEventoV4/CTeRecepcaoEventoV4.asmx";
const std::string kEventoSP = "/CTeWS/WS/CTeRecepcaoEventoV4.asmx";

// The EPEC of the test company for `chave`, its detail agreeing with MontarCTe's CT-e issued at
// `dhEmi`.
std::string PedidoEPEC(const std::string& chave, const std::string& dhEmi) {
  // EPEC event (tpEvento 110113) with dhEvento and dhEmi both set to `dhEmi`; its vCarga 3000.00
  // and toma 0 must match the CT-e, and the 642 and 643 cases change exactly those in the CT-e.
  const std::string evento =
      "<eventoCTe xmlns=\"" + kNsCTe + "\" versao=\"4.00\"><infEvento Id=\"ID110113" + chave +
      "001\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>" + zvtest::kCnpjEmpresa + "</CNPJ><chCTe>" +
      chave + "</chCTe><dhEvento>" + dhEmi +
      "</dhEvento><tpEvento>110113</tpEvento><nSeqEvento>1</nSeqEvento><detEvento "
      "versaoEvento=\"4.00\"><evEPECCTe><descEvento>EPEC</descEvento><xJust>SEFAZ autorizadora "
      "fora do ar</xJust><vICMS>18.00</vICMS><vTPrest>150.00</vTPrest><vCarga>3000.00</vCarga>"
      "<toma4><toma>0</toma><UF>SP</UF><CNPJ>99887766000105</CNPJ><IE>123456789012</IE></toma4>"
      "<modal>01</modal><UFIni>SP</UFIni><UFFim>SP</UFFim><tpCTe>0</tpCTe><dhEmi>" +
      dhEmi + "</dhEmi></evEPECCTe></detEvento></infEvento></eventoCTe>";
  const std::string assinado =
      zv::AssinarDocumento(zv::TVarianteAssinatura::vaGeral, evento, *Certificado("empresa"));
  return Envelope("CTeRecepcaoEventoV4", assinado.substr(assinado.find("<eventoCTe")));
}

// EPEC: the SVC registers it (136, its own protocol) whether or not it is active, and only there;
// the state's authority takes the CT-e of an EPEC only when the EPEC stands and agrees with it,
// with the QR code signed, and refuses the number in any other form while the EPEC holds it.
TEST(Simulador, RegrasDoEPEC) {
  PastaTemporaria dados;
  SimuladorSefaz sim(dados.Caminho());
  // One minute in the past at -03:00, so nothing is after the simulator's clock; the same value
  // serves the EPEC, its dhEvento and the CT-e's dhEmi, since a CT-e at another moment gets 756.
  const std::string agora = DataHora(std::time(nullptr) - 60, -180);
  // Every EPEC answer, accepted or refused, must be schema-valid.
  const auto epec = [&](const std::string& caminho, const std::string& chave) {
    const RespostaHttp r = Postar(sim.Porta(), caminho, PedidoEPEC(chave, agora));
    EsperarValida(r.corpo, "retEventoCTe");
    return r.corpo;
  };
  const auto recepcao = [&](const CTeDeTeste& cte) {
    return Campo(Postar(sim.Porta(), kRecepcao, PedidoRecepcao(cte)).corpo, "cStat");
  };
  // CT-e number 900 in EPEC emission (tpEmis 4); sent before any EPEC exists it gets 641.
  const CTeDeTeste cte = MontarCTe(900, "2", kNomeHomologacao, agora, {}, '4');
  EXPECT_EQ(recepcao(cte), "641");
  // The state path refuses the EPEC (653); the SVC path registers it (136) with a protocol
  // beginning with 7, and the same EPEC again gets 631.
  EXPECT_EQ(Campo(epec(kEventoSP, cte.chave), "cStat"), "653");
  const std::string registrado = epec(kEventoSvcRs, cte.chave);
  ASSERT_EQ(Campo(registrado, "cStat"), "136") << registrado;
  EXPECT_EQ(Campo(registrado, "nProt")[0], '7');
  EXPECT_EQ(Campo(epec(kEventoSvcRs, cte.chave), "cStat"), "631");
  // An EPEC for a key with tpEmis 1 gets 680; one for a CT-e dated 2025-01-15, long before the
  // current clock, gets 695.
  EXPECT_EQ(Campo(epec(kEventoSvcRs, MontarCTe(901, "2", kNomeHomologacao, agora).chave), "cStat"),
            "680");
  EXPECT_EQ(
      Campo(epec(kEventoSvcRs,
                 MontarCTe(902, "2", kNomeHomologacao, "2025-01-15T10:30:00-03:00", {}, '4').chave),
            "cStat"),
      "695");

  // Each case rebuilds number 900 with one field out of step with the EPEC; the last case puts
  // text before the QR signature so it no longer matches (855).
  const struct {
    Trocas trocas;
    std::string cStat;
  } divergentes[] = {
      {{{"<vCarga>3000.00</vCarga>", "<vCarga>3100.00</vCarga>"}}, "642"},
      {{{"<toma>0</toma>", "<toma>3</toma>"}}, "643"},
      {{{"&amp;sign=", "&amp;sign=QUJD"}}, "855"},
  };
  for (const auto& caso : divergentes) {
    SCOPED_TRACE(caso.cStat);
    EXPECT_EQ(recepcao(MontarCTe(900, "2", kNomeHomologacao, agora, caso.trocas, '4')), caso.cStat);
  }
  // A contingency QR code without the signed key (here of the paper form, tpEmis 5).
  EXPECT_EQ(recepcao(MontarCTe(903, "2", kNomeHomologacao, agora, {}, '5')), "853");
  // Issued at another moment than the EPEC says.
  EXPECT_EQ(recepcao(MontarCTe(900, "2", kNomeHomologacao, DataHora(std::time(nullptr) - 600, -180),
                               {}, '4')),
            "756");
  // The number is the EPEC's: in normal emission it is refused.
  EXPECT_EQ(recepcao(MontarCTe(900, "2", kNomeHomologacao, agora)), "640");

  // With the EPEC standing and the CT-e in agreement, the original number 900 is authorised; its
  // protocol begins with 1, unlike the SVC's 7.
  const RespostaHttp autorizado = Postar(sim.Porta(), kRecepcao, PedidoRecepcao(cte));
  EXPECT_EQ(Campo(autorizado.corpo, "cStat"), "100") << autorizado.corpo;
  EXPECT_EQ(Campo(autorizado.corpo, "nProt")[0], '1');
  // Once the CT-e is authorised, its number takes no other EPEC.
  std::string outraChave = cte.chave.substr(0, 35) + "87654321";
  int dv = 0;
  zv::CalcularDVChave(dv, outraChave);
  outraChave += std::to_string(dv);
  EXPECT_EQ(Campo(epec(kEventoSvcRs, outraChave), "cStat"), "638");
}

// Like an authority, the simulator refuses documents dated after its own clock (beyond five
// minutes); the same instant written in another offset is the same instant.
TEST(Simulador, RecusaDatasPosterioresAoSeuRelogio) {
  PastaTemporaria dados;
  SimuladorSefaz sim(dados.Caminho());
  // Cases are relative to real time: one hour ahead at -03:00 gets 212, and so does UTC wall time
  // labelled -03:00, which reads three hours ahead.
  const std::time_t agora = std::time(nullptr);
  const RespostaHttp futuro =
      Postar(sim.Porta(), kRecepcao,
             PedidoRecepcao(MontarCTe(701, "2", kNomeHomologacao, DataHora(agora + 3600, -180))));
  EXPECT_EQ(Campo(futuro.corpo, "cStat"), "212") << futuro.corpo;
  EXPECT_EQ(Campo(futuro.corpo, "xMotivo"),
            "Rejeição: Data de emissão CTe posterior a data de recebimento");
  EsperarValida(futuro.corpo, "retCTe");

  // The host of the sender in UTC, writing Brasilia's offset on UTC wall time: 3 hours ahead.
  const RespostaHttp colado = Postar(
      sim.Porta(), kRecepcao,
      PedidoRecepcao(MontarCTe(702, "2", kNomeHomologacao, DataHora(agora + 3 * 3600, -180))));
  EXPECT_EQ(Campo(colado.corpo, "cStat"), "212");

  // Two minutes ahead, written at +09:00, is inside the five-minute tolerance and the offset
  // changes nothing: 100.
  const CTeDeTeste cte = MontarCTe(703, "2", kNomeHomologacao, DataHora(agora + 120, 540));
  const RespostaHttp aceito = Postar(sim.Porta(), kRecepcao, PedidoRecepcao(cte));
  ASSERT_EQ(Campo(aceito.corpo, "cStat"), "100") << aceito.corpo;
  const std::string nProt = Campo(aceito.corpo, "nProt");

  // An event three hours ahead gets 578; the same cancellation at the current instant written at
  // +05:00 is registered (135).
  const RespostaHttp eventoFuturo = Postar(
      sim.Porta(), kEvento, PedidoCancelamento(cte.chave, nProt, DataHora(agora + 3 * 3600, -180)));
  EXPECT_EQ(Campo(eventoFuturo.corpo, "cStat"), "578") << eventoFuturo.corpo;
  EXPECT_EQ(Campo(eventoFuturo.corpo, "xMotivo"),
            "Rejeição: A data do evento não pode ser maior que a data do processamento");
  EsperarValida(eventoFuturo.corpo, "retEventoCTe");
  const RespostaHttp evento =
      Postar(sim.Porta(), kEvento, PedidoCancelamento(cte.chave, nProt, DataHora(agora, 300)));
  EXPECT_EQ(Campo(evento.corpo, "cStat"), "135") << evento.corpo;
}

// The rules a schema cannot check, answered with the manual's codes: the same faults the program
// refuses before signing.
TEST(Simulador, RejeitaDigitosEMunicipiosComOsCodigosDoManual) {
  PastaTemporaria dados;
  SimuladorSefaz sim(dados.Caminho());
  const struct Caso {
    Trocas trocas;
    std::string cStat;
  } casos[] = {
      {{{"<CNPJ>11222333000181</CNPJ>", "<CNPJ>11222333000182</CNPJ>"}}, "207"},
      {{{"<CNPJ>99887766000105</CNPJ>", "<CNPJ>99887766000106</CNPJ>"}}, "415"},
      {{{"<CNPJ>11222333000262</CNPJ>", "<CNPJ>11222333000263</CNPJ>"}}, "208"},
      {{{"<chave>35250199887766000105550010000004561000004563</chave>",
         "<chave>35250199887766000105550010000004561000004564</chave>"}},
       "843"},
      {{{"<cMun>3550308</cMun>", "<cMun>3304557</cMun>"}}, "712"},
      {{{"<cMunEnv>3550308</cMunEnv>", "<cMunEnv>3304557</cMunEnv>"}}, "493"},
      {{{"<cMunIni>3550308</cMunIni>", "<cMunIni>3304557</cMunIni>"}}, "456"},
      {{{"<cMunFim>3509502</cMunFim>", "<cMunFim>3304557</cMunFim>"}}, "414"},
  };
  // Numbers start at 801 and grow per case so no key repeats; each swap alters one CNPJ check
  // digit, the check digit of a referenced key, or one municipality code, and must give its listed
  // code.
  int nCT = 801;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cStat);
    const CTeDeTeste cte =
        MontarCTe(nCT++, "2", kNomeHomologacao, "2025-01-15T10:30:00-03:00", c.trocas);
    const RespostaHttp r = Postar(sim.Porta(), kRecepcao, PedidoRecepcao(cte));
    EXPECT_EQ(Campo(r.corpo, "cStat"), c.cStat) << r.corpo;
    EsperarValida(r.corpo, "retCTe");
  }
  // The fixture as it is passes them all.
  EXPECT_EQ(Campo(Postar(sim.Porta(), kRecepcao, PedidoRecepcao(MontarCTe(nCT))).corpo, "cStat"),
            "100");

  // Keys of an issuer whose CNPJ has letters: a right one is merely unknown, a wrong check digit
  // is named.
  const std::string alfanumerica = "3526050X0J92JY000196570010000006041448679011";
  const RespostaHttp desconhecida = Postar(sim.Porta(), kConsulta, PedidoConsulta(alfanumerica));
  EXPECT_EQ(Campo(desconhecida.corpo, "cStat"), "217")
      << desconhecida.status << " " << desconhecida.corpo;
  std::string errada = alfanumerica;
  // Only the last character changes, from 1 to 2, so the check digit no longer fits: 236 with "DV
  // inválido" in xMotivo.
  errada.back() = '2';
  const RespostaHttp r = Postar(sim.Porta(), kConsulta, PedidoConsulta(errada));
  EXPECT_EQ(Campo(r.corpo, "cStat"), "236") << r.corpo;
  EXPECT_NE(Campo(r.corpo, "xMotivo").find("DV inválido"), std::string::npos) << r.corpo;
}

TEST(Simulador, ChavesDeFalha) {
  PastaTemporaria dados;
  {
    // Failure switches per service: status answers 108 instead of 107, and the query fails with
    // HTTP 500 once (*1), then answers normally, as the second query's 217 shows.
    SimuladorSefaz sim(dados.Caminho(), {"status:rejeitar=108", "consulta:http500*1"});
    const RespostaHttp r = Postar(sim.Porta(), kStatus, PedidoStatus());
    EXPECT_EQ(Campo(r.corpo, "cStat"), "108");
    EXPECT_EQ(Campo(r.corpo, "xMotivo"), "Serviço Paralisado Momentaneamente (curto prazo)");
    EsperarValida(r.corpo, "retConsStatServCTe");
    const std::string chave = MontarCTe(701).chave;
    EXPECT_EQ(Postar(sim.Porta(), kConsulta, PedidoConsulta(chave)).status, 500);
    EXPECT_EQ(Campo(Postar(sim.Porta(), kConsulta, PedidoConsulta(chave)).corpo, "cStat"), "217");
  }
  {
    // Two switches in one comma-separated argument: the first status request is dropped once, the
    // next answers 107 in Latin-1, so its body is not valid UTF-8.
    SimuladorSefaz sim(dados.Caminho(), {"status:desconectar*1,status:latin1"});
    EXPECT_FALSE(Postar(sim.Porta(), kStatus, PedidoStatus()).recebida);
    const RespostaHttp r = Postar(sim.Porta(), kStatus, PedidoStatus());
    ASSERT_TRUE(r.recebida);
    EXPECT_FALSE(zv::Utf8Valido(r.corpo));
    EXPECT_EQ(Campo(r.corpo, "cStat"), "107");
  }
}

// --- Tax reform rules --------------------------------------------------------------------------

// The shared road CT-e issued on `dhEmi`, changed by `ajustar`, written and signed.
CTeDeTeste CTeReforma(int nCT, zv::TDateTime dhEmi, void (*ajustar)(zv::TCTe&)) {
  // Builds the shared road CT-e, sets its number and date, lets `ajustar` change it, writes the
  // XML with TCTeW and signs the generated text; the key is the infCTe Id without its first three
  // characters.
  auto cte = zvtest::CriarCTeRodoviario();
  cte->Ide.nCT = nCT;
  cte->Ide.dhEmi = dhEmi;
  ajustar(*cte);
  zv::TCTeW w(*cte);
  w.GerarXml();
  return {cte->infCTe.ID.substr(3),
          zv::AssinarDocumento(zv::TVarianteAssinatura::vaCTe, w.Gerador.ArquivoFormatoXML,
                               *Certificado("empresa"))};
}

TEST(Simulador, RegrasDaReformaTributaria) {
  PastaTemporaria dados;
  SimuladorSefaz sim(dados.Caminho());
  // Dates on either side of the IBS/CBS rule: at `depois` a regime-normal issuer without the group
  // gets 310, at `antes` the same CT-e is authorised.
  const zv::TDateTime depois = zv::CodificarData(2026, 12, 10) + zv::CodificarHora(9, 0, 0);
  const zv::TDateTime antes = zv::CodificarData(2025, 10, 31) + zv::CodificarHora(9, 0, 0);
  using zvtest::Valor;
  struct Caso {
    const char* regra;
    zv::TDateTime dhEmi;
    void (*ajustar)(zv::TCTe&);
    const char* cStat;
    const char* motivo;  // start of xMotivo
  } casos[] = {
      {"regime normal sem o grupo", depois, [](zv::TCTe&) {}, "310",
       "Rejeição: Grupo IBSCBS não informado para emitente do Regime Normal (CRT=3)"},
      {"regime normal com o grupo", depois, zvtest::AdicionarIBSCBSSimples, "100",
       "Autorizado o uso do CT-e"},
      {"regime normal antes da regra", antes, [](zv::TCTe&) {}, "100", "Autorizado"},
      {"simples nacional sem o grupo", depois, [](zv::TCTe& c) { c.Emit.CRT = 1; }, "100",
       "Autorizado"},
      {"simples excesso de sublimite sem o grupo", depois, [](zv::TCTe& c) { c.Emit.CRT = 2; },
       "100", "Autorizado"},
      {"MEI sem o grupo", depois, [](zv::TCTe& c) { c.Emit.CRT = 4; }, "100", "Autorizado"},
      {"simples nacional com o total errado", depois,
       [](zv::TCTe& c) {
         c.Emit.CRT = 1;
         zvtest::AdicionarIBSCBSSimples(c);
         // 1515 is the total with IBS and CBS added, which the 2027 test accepts; on a December
         // 2026 CT-e the same total gets 365.
         c.Imp.vTotDFe = Valor(1515);
       },
       "365", "Rejeição: Total do DFe inválido"},
  };
  // Numbers start at 701 and carry on into the shared table, so no two requests in this test share
  // a key.
  int nCT = 700;
  for (const Caso& c : casos) {
    const CTeDeTeste cte = CTeReforma(++nCT, c.dhEmi, c.ajustar);
    const RespostaHttp r = Postar(sim.Porta(), kRecepcao, PedidoRecepcao(cte));
    EXPECT_EQ(Campo(r.corpo, "cStat"), c.cStat) << c.regra << "\n" << r.corpo;
    EXPECT_EQ(Campo(r.corpo, "xMotivo").rfind(c.motivo, 0), 0u) << c.regra << "\n" << r.corpo;
    EsperarValida(r.corpo, "retCTe");
  }
  // Every rule of the shared table, its wrong case answered with the authorities' code.
  for (const zvtest::CasoReforma& caso : zvtest::CasosReforma()) {
    ++nCT;
    auto modelo = zvtest::CriarCTeRodoviario();
    modelo->Ide.nCT = nCT;
    modelo->Ide.dhEmi = depois;
    // Each table case starts from the model the first loop shows authorised (group added, issued
    // at `depois`), so only the case's own change can cause its refusal.
    zvtest::AdicionarIBSCBSSimples(*modelo);
    caso.ajustar(*modelo);
    zv::TCTeW w(*modelo);
    w.GerarXml();
    const std::string assinado = zv::AssinarDocumento(
        zv::TVarianteAssinatura::vaCTe, w.Gerador.ArquivoFormatoXML, *Certificado("empresa"));
    const RespostaHttp r =
        Postar(sim.Porta(), kRecepcao, PedidoRecepcao({modelo->infCTe.ID.substr(3), assinado}));
    // caso.codigo is a number, compared as text with the answer's cStat.
    EXPECT_EQ(Campo(r.corpo, "cStat"), std::to_string(caso.codigo)) << caso.nome << "\n" << r.corpo;
    EsperarValida(r.corpo, "retCTe");
  }
}

// The total of a CT-e issued in 2027 adds IBS and CBS. The simulator's clock set to February
// 2027 (--agora) takes such a CT-e as the authority will then; a date after that clock is still
// refused, so the clock is moved, not switched off.
TEST(Simulador, TotalDe2027SomaIBSECBS) {
  using zvtest::Valor;
  PastaTemporaria dados;
  // The third argument passes --agora, putting the simulator's clock at 2027-02-01 10:00 -03:00;
  // emission at 09:00 that day is an hour before it.
  SimuladorSefaz sim(dados.Caminho(), {}, {"--agora", "2027-02-01T10:00:00-03:00"});
  const zv::TDateTime emissao = zv::CodificarData(2027, 2, 1) + zv::CodificarHora(9, 0, 0);
  // 1515 adds IBS and CBS to the total and is authorised; 1500 without them gets 365, with both
  // values shown to four decimals in xMotivo.
  const auto soma = [](zv::TCTe& d) {
    zvtest::AdicionarIBSCBSSimples(d);
    d.Imp.vTotDFe = Valor(1515);
  };
  const struct {
    zv::TDateTime dhEmi;
    void (*ajustar)(zv::TCTe&);
    const char *cStat, *motivo;
  } casos[] = {
      {emissao, soma, "100", "Autorizado o uso do CT-e"},
      {emissao,
       [](zv::TCTe& d) {
         zvtest::AdicionarIBSCBSSimples(d);
         d.Imp.vTotDFe = Valor(1500);
       },
       "365", "Rejeição: Total do DFe inválido [vTotDFe 1500.0000, esperado 1515.0000]"},
      {emissao + zv::CodificarHora(3, 0, 0), soma, "212",
       "Rejeição: Data de emissão CTe posterior a data de recebimento"},
  };
  int nCT = 900;
  for (const auto& c : casos) {
    const CTeDeTeste cte = CTeReforma(++nCT, c.dhEmi, c.ajustar);
    const RespostaHttp r = Postar(sim.Porta(), kRecepcao, PedidoRecepcao(cte));
    EXPECT_EQ(Campo(r.corpo, "cStat"), c.cStat) << r.corpo;
    EXPECT_EQ(Campo(r.corpo, "xMotivo"), c.motivo) << r.corpo;
    EsperarValida(r.corpo, "retCTe");
    // Only authorised answers are checked here: dhRecbto must show the set clock's hour and nProt
    // must carry 27 after its first three characters, both following the set clock.
    if (std::string(c.cStat) == "100") {
      EXPECT_EQ(Campo(r.corpo, "dhRecbto").substr(0, 13), "2027-02-01T10") << r.corpo;
      EXPECT_EQ(Campo(r.corpo, "nProt").substr(3, 2), "27") << r.corpo;
    }
  }
}

}  // namespace

// A second simulator on a port already taken stops with a message instead of sharing it, and
// --help is an answer, not an error.
TEST(Simulador, RecusaPortaEmUsoEMostraAjuda) {
  // The second instance gets its own data folder, so the only thing it shares with the first is
  // the port.
  PastaTemporaria dados, outros;
  SimuladorSefaz sim(dados.Caminho());
  const auto& pki = zvtest::Pki();
  const std::string porta = std::to_string(sim.Porta());
  // `timeout` keeps a faulty second instance that does listen from hanging the test.
  const auto segundo = zvtest::Executar(
      {"timeout", "20", zvtest::PastaBin() + "/zevuvar-sefaz", "--porta", porta, "--dados",
       outros.Caminho(), "--certificado", pki.servidorCert, "--chave", pki.servidorChave,
       "--ca-clientes", pki.caBundle, "--schemas", zvtest::PastaBin() + "/Schemas"});
  // Exit code 1 and this exact message: the second instance must stop on the taken port rather
  // than listen beside the first.
  EXPECT_EQ(segundo.codigo, 1) << segundo.saida;
  EXPECT_EQ(segundo.saida, "zevuvar-sefaz: Não foi possível escutar em 127.0.0.1:" + porta +
                               " (porta em uso por outro programa?)\n");
  // The first one still answers.
  EXPECT_EQ(Campo(Postar(sim.Porta(), kStatus, PedidoStatus("2")).corpo, "cStat"), "107");

  // --help alone exits 0 and prints usage starting with the --porta and --dados form, listing
  // --falha and --agora too.
  const auto ajuda = zvtest::Executar({zvtest::PastaBin() + "/zevuvar-sefaz", "--help"});
  EXPECT_EQ(ajuda.codigo, 0);
  EXPECT_EQ(ajuda.saida.rfind("uso: zevuvar-sefaz --porta N --dados PASTA", 0), 0u) << ajuda.saida;
  EXPECT_NE(ajuda.saida.find("--falha ESPEC"), std::string::npos);
  EXPECT_NE(ajuda.saida.find("--agora DATA-HORA"), std::string::npos);

  // A clock that is not a date-time with its offset stops the simulator before it listens.
  for (const char* agora : {"2027-02-01T10:00:00", "2027-02-01", "amanhã"}) {
    // An --agora without offset, without time, or not a date at all must make the simulator exit 1
    // with the message; port 0 and the `outros` folder keep these runs apart from the running
    // simulator.
    const auto relogio =
        zvtest::Executar({"timeout", "20", zvtest::PastaBin() + "/zevuvar-sefaz", "--porta", "0",
                          "--dados", outros.Caminho(), "--certificado", pki.servidorCert, "--chave",
                          pki.servidorChave, "--ca-clientes", pki.caBundle, "--agora", agora});
    EXPECT_EQ(relogio.codigo, 1) << relogio.saida;
    EXPECT_EQ(relogio.saida.rfind(
                  std::string("zevuvar-sefaz: Data-hora inválida em --agora: ") + agora + "\n", 0),
              0u)
        << relogio.saida;
  }
}
