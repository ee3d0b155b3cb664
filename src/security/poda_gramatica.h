#pragma once
// A set of schema files pruned to what its root files can reach: the top-level components of
// the other files (types, elements, attributes, groups, attribute groups) that nothing reachable
// from the roots names are removed, everything else is left as it is.
#include <libxml/tree.h>

#include <map>
#include <string>
#include <vector>

namespace zv {

// `arquivos`: file name -> parsed schema, for every file the roots include or import,
// transitively (the roots among them). Every top-level component of a root is reachable; so is
// whatever a reachable component names by `type`, `base`, `itemType`, `memberTypes`, `ref`,
// `substitutionGroup` or `refer`, and every element that may stand for a reachable one through
// its substitution group. The other top-level components of the non-root files are removed from
// their documents. Returns false, removing nothing, when the set holds a construct whose
// references are not followed here (redefine, override, an unknown schema element or attribute,
// a wildcard that validates what it matches, a file with no namespace included into more than one
// namespace or itself including others).
bool PodarAoAlcancavel(const std::map<std::string, xmlDoc*>& arquivos,
                       const std::vector<std::string>& raizes);

}  // namespace zv
