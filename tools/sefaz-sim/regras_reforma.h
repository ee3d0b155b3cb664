#pragma once
// The tax reform rules of the simulated authority (NT 2025.001 and the IBS/CBS classification
// table), applied to a CT-e in either environment with the authorities' rejection codes: 310 group
// of a CRT 3 issuer; 311-313 CST and cClassTrib; 314/315 gIBSCBS by the CST; 316/321/326 rates in
// force; 317 vIBS; 318/323/327 values; 319/324/328 and 320/325/329 deferral; 389-394 rate
// reduction; 398/399 government purchase; 360/365 vTotDFe by the year of issue. Rules whose code
// the simulator does not know (gTribRegular and gEstornoCred against the code's indicators,
// refDFeAnt against tpOperGov) are refused with 999 and the detail.
#include <libxml/tree.h>

namespace zv::sim {

// Throws the Rejeicao of the first rule the CT-e breaks. `infCte` is the document's infCte.
void ConferirReforma(xmlNodePtr infCte);

}  // namespace zv::sim
