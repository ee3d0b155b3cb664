#pragma once
// The compact grammar: the official schema package as the validator reads it, without what it
// never uses (annotations and their documentation, comments, blank text between declarations).
// Generated at build time into "GramaticaCompacta" beside the "Schemas" folder, one file per
// official file under the same name, with a manifest of the SHA-256 of every official file it came
// from. The official package in "Schemas" stays what is validated against: the compact form is
// only used while the package beside it is byte-identical to the one it was generated from.
#include <string>

namespace zv {

inline constexpr const char* kPastaGramaticaCompacta = "GramaticaCompacta";
inline constexpr const char* kManifestoGramaticaCompacta = "manifesto.sha256";

// Writes the compact form of every .xsd file of `pastaOficial` into `pastaCompacta` (created
// when missing; earlier .xsd files and manifest there removed first), the manifest last, in the
// format of sha256sum ("<hex>  <name>" per line). Raises zv::Erro.
void GerarGramaticaCompacta(const std::string& pastaOficial, const std::string& pastaCompacta);

// The compact folder of the package in `pastaSchemas` ("GramaticaCompacta" in its parent folder)
// when its manifest names exactly the .xsd files of `pastaSchemas`, each with the SHA-256 of its
// present bytes; empty otherwise (no compact folder, a file changed, added, removed or renamed).
// Checked once per folder for the life of the process.
std::string GramaticaCompactaValida(const std::string& pastaSchemas);

}  // namespace zv
