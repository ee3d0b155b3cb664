#pragma once
// Validation of signed documents against the official XSD schemas of the "Schemas" folder. Each
// schema is compiled once per process, on first use, and kept until the process ends; the CT-e
// schema and its road modal's share one grammar (see ValidarModalRodoviario).
#include <string>

namespace zv {

// The program's schema folder: "Schemas" beside the executable.
std::string PastaSchemasPadrao();

// Validates a signed CT-e ("<infCte": cte_v4.00.xsd, else cte_v3.00.xsd), cancellation
// ("<infCanc": cancCte_v4.00.xsd, else cancCte_v3.00.xsd) or voiding request (inutCte_v3.00.xsd).
// True when valid; false with the validator's reasons (one per line, CR LF) otherwise, including
// a text that does not parse. A schema that cannot be loaded raises zv::Erro.
bool ValidarContraSchema(const std::string& xml, std::string& motivo);
bool ValidarContraSchema(const std::string& xml, std::string& motivo,
                         const std::string& pastaSchemas);

// Validates the content of infModal (which the CT-e schema leaves unchecked) against
// cteModalRodoviario_v4.00.xsd: its element must be a valid "rodo". A document without infModal
// has nothing to check and is valid. When cte_v4.00.xsd is in the same folder, both files are
// compiled together once (the base types they both include compiled a single time) and serve
// ValidarContraSchema too.
bool ValidarModalRodoviario(const std::string& xml, std::string& motivo,
                            const std::string& pastaSchemas);

// The whole document, or its first element named `elemento` (local name; for instance the
// detail of an event), against one schema file.
bool ValidarContraArquivoSchema(const std::string& xml, const std::string& arquivoSchema,
                                std::string& motivo);
bool ValidarElementoContraSchema(const std::string& xml, const std::string& elemento,
                                 const std::string& arquivoSchema, std::string& motivo);

}  // namespace zv
