/*
 * Builds the XML answers of the simulated services by concatenating strings: each text value is
 * escaped through libxml, and element names are written as given. The answers are wrapped in a
 * SOAP 1.1 or 1.2 envelope chosen per service. LerProtocolo and LerRetornoEvento read back the
 * infProt and infEvento groups that XmlProtCTe and XmlRetEventoCTe write, so tag names on both
 * sides must stay in step. Embedded fragments such as protCTe or stored events are inserted
 * without escaping.
 */
#include "respostas.h"

#include <libxml/entities.h>

#include "documento_xml.h"

namespace zv::sim {

namespace {

// The CT-e namespace heads every CT-e answer; the NF-e one is used only by the registry query
// answer.
const char* const kNamespaceCTe = "http://www.portalfiscal.inf.br/cte";
const char* const kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";
const char* const kSoap12 = "http://www.w3.org/2003/05/soap-envelope";
const char* const kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";

// xmlEncodeSpecialChars turns <, >, & and quotes into entities. Its buffer is owned by libxml,
// hence the copy and the xmlFree. c_str() cuts the text at the first NUL byte.
std::string Escapar(const std::string& texto) {
  xmlChar* escapado =
      xmlEncodeSpecialChars(nullptr, reinterpret_cast<const xmlChar*>(texto.c_str()));
  std::string resultado(reinterpret_cast<const char*>(escapado));
  xmlFree(escapado);
  return resultado;
}

// Only the value is escaped; the element name goes in as given.
std::string Tag(const std::string& nome, const std::string& valor) {
  return "<" + nome + ">" + Escapar(valor) + "</" + nome + ">";
}

// An empty value drops the element entirely.
std::string TagOpcional(const std::string& nome, const std::string& valor) {
  return valor.empty() ? std::string() : Tag(nome, valor);
}

// The SOAP namespace follows the service; the body is inserted unescaped.
std::string Envelope(Servico servico, const std::string& corpo) {
  const std::string soap = UsaSoap11(servico) ? kSoap11 : kSoap12;
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"" + soap +
         "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>" +
         corpo + "</soap:Body></soap:Envelope>";
}

}  // namespace

// Shifts the instant back three hours and formats it as UTC with a fixed -03:00 suffix, so no time
// zone database is consulted. Example: 00:30 UTC becomes 21:30 of the previous day with -03:00.
std::string DataHoraSefaz(std::time_t instante) {
  const std::time_t brasilia = instante - 3 * 3600;
  std::tm partes{};
  gmtime_r(&brasilia, &partes);
  char texto[32];
  std::strftime(texto, sizeof texto, "%Y-%m-%dT%H:%M:%S-03:00", &partes);
  return texto;
}

// nProt and digVal are left out when empty.
std::string XmlProtCTe(const Protocolo& p) {
  return "<protCTe versao=\"4.00\"><infProt>" + Tag("tpAmb", p.tpAmb) +
         Tag("verAplic", kVersaoAplicativo) + Tag("chCTe", p.chCTe) + Tag("dhRecbto", p.dhRecbto) +
         TagOpcional("nProt", p.nProt) + TagOpcional("digVal", p.digVal) +
         Tag("cStat", std::to_string(p.cStat)) + Tag("xMotivo", p.xMotivo) + "</infProt></protCTe>";
}

// Returns false only when no infProt is found anywhere under the root; a missing cStat reads as 0
// through atoi.
bool LerProtocolo(const std::string& protCTe, Protocolo& p) {
  const DocumentoXml doc = LerXml(protCTe);
  xmlNodePtr inf = Descendente(Raiz(doc), "infProt");
  if (!inf) return false;
  p.tpAmb = TextoDoFilho(inf, "tpAmb");
  p.chCTe = TextoDoFilho(inf, "chCTe");
  p.dhRecbto = TextoDoFilho(inf, "dhRecbto");
  p.nProt = TextoDoFilho(inf, "nProt");
  p.digVal = TextoDoFilho(inf, "digVal");
  p.xMotivo = TextoDoFilho(inf, "xMotivo");
  p.cStat = std::atoi(TextoDoFilho(inf, "cStat").c_str());
  return true;
}

std::string XmlRetConsStatServ(const std::string& tpAmb, int cStat, const std::string& xMotivo,
                               const std::string& cUF, const std::string& dhRecbto, int tMed) {
  return std::string("<retConsStatServCTe xmlns=\"") + kNamespaceCTe + "\" versao=\"4.00\">" +
         Tag("tpAmb", tpAmb) + Tag("verAplic", kVersaoAplicativo) +
         Tag("cStat", std::to_string(cStat)) + Tag("xMotivo", xMotivo) + Tag("cUF", cUF) +
         Tag("dhRecbto", dhRecbto) + Tag("tMed", std::to_string(tMed)) + "</retConsStatServCTe>";
}

std::string XmlRetCTe(const std::string& tpAmb, const std::string& cUF, int cStat,
                      const std::string& xMotivo, const std::string& protCTe) {
  return std::string("<retCTe xmlns=\"") + kNamespaceCTe + "\" versao=\"4.00\">" +
         Tag("tpAmb", tpAmb) + Tag("cUF", cUF) + Tag("verAplic", kVersaoAplicativo) +
         Tag("cStat", std::to_string(cStat)) + Tag("xMotivo", xMotivo) + protCTe + "</retCTe>";
}

std::string XmlRetConsSitCTe(const std::string& tpAmb, int cStat, const std::string& xMotivo,
                             const std::string& cUF, const std::string& protCTe,
                             const std::vector<std::string>& procEventos) {
  std::string xml = std::string("<retConsSitCTe xmlns=\"") + kNamespaceCTe + "\" versao=\"4.00\">" +
                    Tag("tpAmb", tpAmb) + Tag("verAplic", kVersaoAplicativo) +
                    Tag("cStat", std::to_string(cStat)) + Tag("xMotivo", xMotivo) +
                    Tag("cUF", cUF) + protCTe;
  // The schema's procEventoCTe holds exactly one element: the processed event as stored.
  for (const std::string& evento : procEventos) {
    // Each stored event is wrapped as it is, without escaping.
    xml += "<procEventoCTe versao=\"4.00\">" + evento + "</procEventoCTe>";
  }
  return xml + "</retConsSitCTe>";
}

std::string XmlRetEventoCTe(const RetornoEvento& r) {
  std::string xml = std::string("<retEventoCTe xmlns=\"") + kNamespaceCTe + "\" versao=\"4.00\">";
  // The Id attribute, dhRegEvento and nProt appear only when a protocol number is given, so a
  // rejection carries none of them.
  xml += r.nProt.empty() ? std::string("<infEvento>") : "<infEvento Id=\"ID" + r.nProt + "\">";
  xml += Tag("tpAmb", r.tpAmb) + Tag("verAplic", kVersaoAplicativo) + Tag("cOrgao", r.cOrgao) +
         Tag("cStat", std::to_string(r.cStat)) + Tag("xMotivo", r.xMotivo);
  // A rejection names the event too when the request could be read, as the authorities do.
  xml += TagOpcional("chCTe", r.chCTe) + TagOpcional("tpEvento", r.tpEvento) +
         TagOpcional("xEvento", r.xEvento) + TagOpcional("nSeqEvento", r.nSeqEvento);
  if (!r.nProt.empty()) xml += Tag("dhRegEvento", r.dhRegEvento) + Tag("nProt", r.nProt);
  return xml + "</infEvento></retEventoCTe>";
}

// Accepts retEventoCTe as the root or nested anywhere below it, as inside the procEventoCTe that
// XmlProcEventoCTe builds. Returns false when it has no infEvento child.
bool LerRetornoEvento(const std::string& texto, RetornoEvento& r) {
  const DocumentoXml doc = LerXml(texto);
  xmlNodePtr ret = NomeDoElemento(Raiz(doc), "retEventoCTe")
                       ? Raiz(doc)
                       : Descendente(Raiz(doc), "retEventoCTe");
  xmlNodePtr inf = Filho(ret, "infEvento");
  if (!inf) return false;
  r.tpAmb = TextoDoFilho(inf, "tpAmb");
  r.cOrgao = TextoDoFilho(inf, "cOrgao");
  r.cStat = std::atoi(TextoDoFilho(inf, "cStat").c_str());
  r.xMotivo = TextoDoFilho(inf, "xMotivo");
  r.chCTe = TextoDoFilho(inf, "chCTe");
  r.tpEvento = TextoDoFilho(inf, "tpEvento");
  r.xEvento = TextoDoFilho(inf, "xEvento");
  r.nSeqEvento = TextoDoFilho(inf, "nSeqEvento");
  r.dhRegEvento = TextoDoFilho(inf, "dhRegEvento");
  r.nProt = TextoDoFilho(inf, "nProt");
  return true;
}

// The request event followed by its answer, both inserted as given.
std::string XmlProcEventoCTe(const std::string& eventoCTe, const std::string& retEventoCTe) {
  return std::string("<procEventoCTe xmlns=\"") + kNamespaceCTe + "\" versao=\"4.00\">" +
         eventoCTe + retEventoCTe + "</procEventoCTe>";
}

std::string XmlRetConsCad(const RetornoCadastro& r) {
  std::string xml = std::string("<retConsCad xmlns=\"") + kNamespaceNFe +
                    "\" versao=\"2.00\"><infCons>" + Tag("verAplic", kVersaoAplicativo) +
                    Tag("cStat", std::to_string(r.cStat)) + Tag("xMotivo", r.xMotivo) +
                    Tag("UF", r.UF);
  // The queried identifier echoes IE first, then CNPJ, and otherwise CPF, even when CPF is empty.
  xml += !r.IE.empty()     ? Tag("IE", r.IE)
         : !r.CNPJ.empty() ? Tag("CNPJ", r.CNPJ)
                           : Tag("CPF", r.CPF);
  xml += Tag("dhCons", r.dhCons) + Tag("cUF", r.cUF);
  for (const Contribuinte& c : r.infCad) {
    // Each contributor gives CNPJ when present, else CPF, and both credential indicators are
    // written as "1".
    xml += "<infCad>" + Tag("IE", c.IE) +
           (c.CNPJ.empty() ? Tag("CPF", c.CPF) : Tag("CNPJ", c.CNPJ)) + Tag("UF", c.UF) +
           Tag("cSit", std::to_string(c.cSit)) + Tag("indCredNFe", "1") + Tag("indCredCTe", "1") +
           Tag("xNome", c.xNome) + "</infCad>";
  }
  return xml + "</infCons></retConsCad>";
}

std::string EnvelopeResposta(Servico servico, const std::string& resultado) {
  const std::string ns = NamespaceDoServico(servico);
  const std::string elemento = ElementoResultado(servico);
  // SOAP 1.1 services wrap the result element in consultaCadastroResponse, which carries the
  // namespace; the others put the namespace on the result element itself.
  if (UsaSoap11(servico)) {
    return Envelope(servico, "<consultaCadastroResponse xmlns=\"" + ns + "\"><" + elemento + ">" +
                                 resultado + "</" + elemento + "></consultaCadastroResponse>");
  }
  return Envelope(servico,
                  "<" + elemento + " xmlns=\"" + ns + "\">" + resultado + "</" + elemento + ">");
}

std::string EnvelopeFalha(Servico servico, const std::string& motivo, bool culpaDoCliente) {
  // SOAP 1.1 services and Servico::Nenhum get a 1.1 fault with Client or Server; Servico::Cadastro
  // is passed so that Envelope picks its SOAP version. All other services get a 1.2 fault with
  // Sender or Receiver.
  if (UsaSoap11(servico) || servico == Servico::Nenhum) {
    return Envelope(Servico::Cadastro, std::string("<soap:Fault><faultcode>") +
                                           (culpaDoCliente ? "soap:Client" : "soap:Server") +
                                           "</faultcode><faultstring>" + Escapar(motivo) +
                                           "</faultstring></soap:Fault>");
  }
  return Envelope(servico, std::string("<soap:Fault><soap:Code><soap:Value>") +
                               (culpaDoCliente ? "soap:Sender" : "soap:Receiver") +
                               "</soap:Value></soap:Code><soap:Reason><soap:Text "
                               "xml:lang=\"pt-BR\">" +
                               Escapar(motivo) + "</soap:Text></soap:Reason></soap:Fault>");
}

}  // namespace zv::sim
