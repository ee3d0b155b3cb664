#pragma once
// Small helpers shared by the signature, certificate and schema tests.
#include <functional>
#include <string>

#include "platform/erro.h"
#include "support/test_support.h"

namespace zvtest {

// The message of the zv::Erro the call raises, or "(no error)".
inline std::string MensagemDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const zv::Erro& e) {
    return e.what();
  }
  return "(no error)";
}

// A file of tests/fixtures, without its final line break.
inline std::string Fixture(const std::string& nome) {
  std::string t = LerTexto(PastaFonte() + "/tests/fixtures/" + nome);
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  return t;
}

// A signature of the right shape and no meaning: the schema checks its shape, not its value.
constexpr const char* kAssinaturaFicticia =
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
    "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
    "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
    "<Reference URI=\"#CTe35250111222333000181570010000001231123456780\"><Transforms>"
    "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
    "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
    "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
    "<DigestValue>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</DigestValue></Reference></SignedInfo>"
    "<SignatureValue>AAAA</SignatureValue><KeyInfo><X509Data><X509Certificate>AAAA"
    "</X509Certificate></X509Data></KeyInfo></Signature>";

// The official schemas as the build lays them beside the program.
inline std::string PastaSchemas() {
  return PastaBin() + "/Schemas";
}

}  // namespace zvtest
