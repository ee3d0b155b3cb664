#pragma once
// Looks up, in the official schema files, the human-readable documentation of a group and of a
// field inside it, for the correction-letter print.
#include <libxml/tree.h>

#include <string>
#include <vector>

namespace zv {

// A plain pair of texts.
class TTupla {
 public:
  TTupla(std::string grupo, std::string campo) : Grupo(std::move(grupo)), Campo(std::move(campo)) {}
  std::string Grupo;
  std::string Campo;
};

class TUtilSchema {
 public:
  explicit TUtilSchema(std::string pastaSchemas);

  // Exactly two lines: the group's description and the field's. `mascaras` is a ";"-separated
  // list of file masks ("cteTiposBasico*.xsd;cteModalRodoviario*.xsd"), searched in order until
  // a file gives the group's description. A field found without documentation reads "N.A.";
  // anything not found, or any failure, gives empty lines. Never raises.
  std::vector<std::string> DescricaoGrupoCampo(const std::string& grupo, const std::string& campo,
                                               const std::string& mascaras);

 private:
  void Buscar(xmlNode* no, const std::string& grupo, const std::string& campo);
  std::vector<xmlNode*> Candidatos(xmlNode* no) const;
  std::string pasta_;
  xmlNode* raiz_ = nullptr;
  TTupla resultado_{"", ""};
};

}  // namespace zv
