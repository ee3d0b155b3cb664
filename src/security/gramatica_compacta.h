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

// The compact form of an official schema file ("GramaticaCompacta/<name>" beside its "Schemas"
// folder) when it may stand for it: the manifest there names exactly the .xsd files of that
// folder, and the file and every file it includes or imports, transitively, have the SHA-256 the
// manifest gives. Empty otherwise (no compact folder, a file changed, added, removed or renamed):
// the official file is then compiled. What was read and hashed is kept for the life of the
// process, each file hashed at most once.
std::string FormaCompactaAtual(const std::string& arquivoOficial);

// The same check, every time it is called (nothing kept), for the file `nome` of `pastaSchemas`.
bool GramaticaCompactaConfere(const std::string& pastaSchemas, const std::string& pastaCompacta,
                              const std::string& nome);

}  // namespace zv
