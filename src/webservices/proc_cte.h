#pragma once
// The processed CT-e (cteProc): the signed CT-e followed by its authorisation protocol, the file
// the system keeps as the legal XML.
#include <string>
#include <string_view>

#include "webservices/ret_env_cte.h"

namespace zv {

// The exact cteProc text; `infProt` runs from "<infProt" up to the end of its content, without
// its end tag, as the reader cuts it.
std::string MontarCteProc(std::string_view xmlAssinado, std::string_view infProt);

// Writes the cteProc of the document with the protocol of the reception answer to
// `pastaXML` + the key digits + "-cte.xml" (CR LF lines). False when the file cannot be
// written. Raises when the Id would place the file outside the folder.
bool GravarProcessado(const std::string& id, const std::string& xmlAssinado, TretEnvCTe& retorno,
                      const std::string& pastaXML);

}  // namespace zv
