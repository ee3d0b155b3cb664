// The Signature element of a CT-e rebuilt from the values of an existing signature, laid out as
// the signing template is, so a signed document regenerated from its model keeps its signature.
#include "document/cte_escritor.h"

namespace zv {

namespace {

// Used both as the canonicalization method and as the second transform of the reference.
constexpr std::string_view kC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";

// The text ends with "/" so the generator opens a self-closing element and no closing group
// follows; for example ("DigestMethod", "x") gives DigestMethod Algorithm="x"/.
std::string Algoritmo(std::string_view elemento, std::string_view algoritmo) {
  return std::string(elemento) + " Algorithm=\"" + std::string(algoritmo) + "\"/";
}

}  // namespace

bool GerarAssinatura(const TSignature& assinatura, TGerador& gerador) {
  TGerador& g = gerador;
  g.ArquivoFormatoXML.clear();
  // Turned off so that an empty DigestValue, SignatureValue or X509Certificate still comes out as
  // an empty element.
  g.Opcoes.TagVaziaNoFormatoResumido = false;
  // Alerts already in the list are counted, so only those raised here decide the result.
  const std::size_t alertasAntes = g.ListaDeAlertas.size();

  g.GravarGrupo("Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"", "XS01");
  g.GravarGrupo("SignedInfo", "XS02");
  g.GravarGrupo(Algoritmo("CanonicalizationMethod", kC14N), "XS03");
  g.GravarGrupo(Algoritmo("SignatureMethod", "http://www.w3.org/2000/09/xmldsig#rsa-sha1"), "XS05",
                false);
  // The stored URI gets the "#CTe" prefix here, so a URI of "123" becomes "#CTe123".
  g.GravarGrupo("Reference URI=\"#CTe" + assinatura.URI + "\"", "XS07", false);
  g.GravarGrupo("Transforms", "XS10");
  g.GravarGrupo(Algoritmo("Transform", "http://www.w3.org/2000/09/xmldsig#enveloped-signature"),
                "SX12");
  g.GravarGrupo(Algoritmo("Transform", kC14N), "SX12", false);
  g.GravarGrupo("/Transforms", "", false);
  g.GravarGrupo(Algoritmo("DigestMethod", "http://www.w3.org/2000/09/xmldsig#sha1"), "XS15");
  g.GravarCampo(tcTexto, "XS17", "DigestValue", 0, 999, 1, assinatura.DigestValue, "Digest Value");
  g.GravarGrupo("/Reference", "", false);
  g.GravarGrupo("/SignedInfo");
  g.GravarCampo(tcTexto, "XS18", "SignatureValue", 0, 999, 1, assinatura.SignatureValue,
                "Signature Value");
  g.GravarGrupo("KeyInfo", "XS19");
  g.GravarGrupo("X509Data", "XS20");
  g.GravarCampo(tcTexto, "XS21", "X509Certificate", 0, 999, 1, assinatura.X509Certificate,
                "X509 Certificate");
  g.GravarGrupo("/X509Data");
  g.GravarGrupo("/KeyInfo");
  g.GravarGrupo("/Signature");
  // True only when the alert list did not grow during this call.
  return g.ListaDeAlertas.size() == alertasAntes;
}

}  // namespace zv
