#pragma once
// The processed CT-e (cteProc): the signed CT-e followed by its authorisation protocol, the file
// the system keeps as the legal XML.
#include <string>
#include <string_view>

#include "webservices/inf_prot.h"

namespace zv {

// The exact cteProc text; `infProt` runs from "<infProt" up to the end of its content, without
// its end tag.
std::string MontarCteProc(std::string_view xmlAssinado, std::string_view infProt);

// Writes the cteProc of the signed document with its protocol to `pastaXML` + the key digits +
// "-cte.xml" (CR LF lines). The protocol must be this document's (key, signed content,
// environment code `ambiente`): otherwise nothing is written and the reason is raised, as it is
// when the Id would place the file outside the folder. False when the file cannot be written.
bool GravarProcessado(const std::string& id, const std::string& xmlAssinado,
                      const TInfProt& protocolo, int ambiente, const std::string& pastaXML);

}  // namespace zv
