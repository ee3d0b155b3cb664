/*
 * Reads and writes the authorisation protocol of a CT-e, and pulls the digest out of a signed
 * CT-e. LerInfProt copies the infProt fields as raw text from the first protCTe at or below a
 * node. TextoInfProt writes them back in layout order with escaped values and leaves out an empty
 * nProt or digVal. DigestValueDoCTe parses the signed text and returns the DigestValue of the
 * CT-e's own signature.
 */
#include "webservices/inf_prot.h"

#include "document/auxiliar.h"
#include "platform/texto.h"
#include "webservices/namespaces_fiscais.h"

namespace zv {

namespace {

constexpr std::string_view kNamespaceAssinatura = "http://www.w3.org/2000/09/xmldsig#";

std::string Elemento(std::string_view nome, const std::string& valor, bool opcional = false) {
  // Optional fields vanish when empty; the others are always written, as an empty element if need
  // be.
  if (opcional && valor.empty()) return {};
  const std::string n(nome);
  return "<" + n + ">" + EscaparXml(valor) + "</" + n + ">";
}

}  // namespace

TInfProt LerInfProt(const TRespostaXml& resposta, TNoXml dentro) {
  TInfProt p;
  // Accepts the protCTe node itself, or searches for the first one below it.
  const TNoXml prot = resposta.Eh(dentro, "protCTe") ? dentro : resposta.Grupo("protCTe", dentro);
  const TNoXml inf = prot ? resposta.Filho(prot, "infProt") : nullptr;
  if (!inf) return p;
  p.presente = true;
  p.Id = TRespostaXml::AtributoDe(inf, "Id");
  p.tpAmb = resposta.Texto(inf, "tpAmb");
  p.verAplic = resposta.Texto(inf, "verAplic");
  p.chCTe = resposta.Texto(inf, "chCTe");
  p.dhRecbto = resposta.Texto(inf, "dhRecbto");
  p.nProt = resposta.Texto(inf, "nProt");
  p.digVal = resposta.Texto(inf, "digVal");
  p.cStat = resposta.Texto(inf, "cStat");
  p.xMotivo = resposta.Texto(inf, "xMotivo");
  return p;
}

std::string TextoInfProt(const TInfProt& p) {
  std::string s = "<infProt";
  // The Id attribute is left out when empty rather than written as Id="".
  if (!p.Id.empty()) s += " Id=\"" + EscaparXml(p.Id) + "\"";
  s += ">";
  s += Elemento("tpAmb", p.tpAmb) + Elemento("verAplic", p.verAplic) + Elemento("chCTe", p.chCTe) +
       Elemento("dhRecbto", p.dhRecbto) + Elemento("nProt", p.nProt, true) +
       Elemento("digVal", p.digVal, true) + Elemento("cStat", p.cStat) +
       Elemento("xMotivo", p.xMotivo);
  return s;
}

std::string DigestValueDoCTe(std::string_view xmlAssinado) {
  TRespostaXml documento(kNamespaceCTe);
  if (!documento.Abrir(xmlAssinado)) return {};
  const TNoXml cte = documento.Grupo("CTe");
  if (!cte) return {};
  // The signature is the CT-e's last child, in the signature's own namespace.
  TRespostaXml assinatura(kNamespaceAssinatura);
  // Children are matched by namespace URI and local name, not by prefix, so ds:Signature matches
  // too. The first matching child gives the result.
  for (xmlNode* f = cte->children; f; f = f->next) {
    if (f->type != XML_ELEMENT_NODE || !f->ns || !f->ns->href ||
        std::string_view(reinterpret_cast<const char*>(f->ns->href)) != kNamespaceAssinatura ||
        std::string_view(reinterpret_cast<const char*>(f->name)) != "Signature")
      continue;
    const TNoXml info = assinatura.Filho(f, "SignedInfo");
    return assinatura.Texto(assinatura.Filho(info, "Reference"), "DigestValue");
  }
  return {};
}

}  // namespace zv
