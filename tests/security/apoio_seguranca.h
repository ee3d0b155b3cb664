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

// The official schemas as the build lays them beside the program.
inline std::string PastaSchemas() {
  return PastaBin() + "/Schemas";
}

}  // namespace zvtest
