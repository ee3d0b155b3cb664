#pragma once
// Answer of the taxpayer registry query (retConsCad): the query's echo and one item per
// registration found.
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_hora.h"
#include "webservices/campos_retorno.h"

namespace zv {

class TInfCadCollectionItem {
 public:
  std::string IE;
  std::string CNPJ;
  std::string CPF;
  std::string UF;
  int cSit = 0;
  std::string xNome;
};

class TRetConsCad : public TCamposRetorno {
 public:
  std::string UF;
  std::string IE;
  std::string CNPJ;
  std::string CPF;
  TDateTime dhCons = 0;
  // At least one item: an answer without registrations yields one empty item.
  std::vector<TInfCadCollectionItem> InfCad;

  // Reads the answer text; true when the group was found and read. Never raises: an answer
  // that cannot be read gives false, with the reason in MotivoLeitura.
  bool InterpretarXml(std::string_view resposta);
};

}  // namespace zv
