#pragma once
// The tax reform rules the simulated authority applies to a CT-e in either environment: the
// IBSCBS group is required from an issuer under the normal regime (CRT 3) for documents issued
// since the rule's start in their environment, and optional for Simples Nacional (CRT 1, 2, 4);
// its values must equal base x rate within 0.01, vIBS the sum of
// the state and municipal IBS, and vTotDFe vTPrest + vIBS + vCBS.
#include <libxml/tree.h>

#include <string>

namespace zv::sim {

// Throws the Rejeicao of the first rule the CT-e breaks. `infCte` is the document's infCte
// element and `xml` its whole text.
void ConferirReforma(xmlNodePtr infCte, const std::string& xml);

}  // namespace zv::sim
