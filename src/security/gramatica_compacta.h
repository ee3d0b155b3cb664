#pragma once
// The compact grammar: the official schema package as the validator reads it, without what it
// never uses (annotations and their documentation, comments, blank text between declarations)
// and, for each root, without the components that root cannot reach.
// Generated at build time into "GramaticaCompacta" beside the "Schemas" folder: one folder per
// root set (each official file, and each set of files the program compiles together), holding the
// files that set reads under their official names, pruned to the components its roots can reach;
// and a manifest of the SHA-256 of every official file they came from. The official package in
// "Schemas" stays what is validated against: the compact form is only used while the package beside
// it is byte-identical to the one it was generated from.
#include <string>
#include <vector>

namespace zv {

inline constexpr const char* kPastaGramaticaCompacta = "GramaticaCompacta";
inline constexpr const char* kManifestoGramaticaCompacta = "manifesto.sha256";

// The sets of official files the program compiles together as one grammar (the CT-e and its road
// modal): each gets one folder, its shared files kept for what any of its roots reaches.
const std::vector<std::vector<std::string>>& ConjuntosCompiladosJuntos();

// The folder of a root set inside the compact grammar: the roots' names without ".xsd", joined
// by "+" ("cte_v4.00", "cte_v4.00+cteModalRodoviario_v4.00").
std::string PastaDoConjunto(const std::vector<std::string>& raizes);

// Writes into `pastaCompacta` (created when missing; the manifest and earlier root-set folders
// there removed first) a folder per root set with the compact form of every file it reads, and
// the manifest last, in the format of sha256sum ("<hex>  <name>" per line). Raises zv::Erro.
void GerarGramaticaCompacta(const std::string& pastaOficial, const std::string& pastaCompacta);

// The compact forms of official schema files of one folder compiled together
// ("GramaticaCompacta/<root set>/<name>" beside their "Schemas" folder, in the same order) when
// they may stand for them: the manifest there names exactly the .xsd files of that folder, and
// the files and every file they include or import, transitively, have the SHA-256 the manifest
// gives. Empty otherwise (no compact folder, a file changed, added, removed or renamed, a set the
// generator made no folder for): the official files are then compiled. What was read and hashed
// is kept for the life of the process, each file hashed at most once.
std::vector<std::string> FormasCompactasAtuais(const std::vector<std::string>& arquivosOficiais);

// The same for one official file compiled on its own.
std::string FormaCompactaAtual(const std::string& arquivoOficial);

// The same check, every time it is called (nothing kept), for the file `nome` of `pastaSchemas`
// compiled on its own.
bool GramaticaCompactaConfere(const std::string& pastaSchemas, const std::string& pastaCompacta,
                              const std::string& nome);

}  // namespace zv
