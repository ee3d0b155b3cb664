#pragma once
// Answer of the voiding of a range of CT-e numbers (retInutCTe).
#include <string>

#include "document/leitor.h"
#include "platform/data_hora.h"
#include "webservices/campos_retorno.h"

namespace zv {

class TRetInutCTe : public TCamposRetorno {
 public:
  TLeitor Leitor;
  int ano = 0;
  std::string CNPJ;
  int Modelo = 0;
  int Serie = 0;
  int nNFIni = 0;
  int nNFFin = 0;
  TDateTime dhRecbto = 0;
  std::string nProt;

  // Reads Leitor.Arquivo; true when infInut was found. A malformed date raises.
  bool InterpretarXml();
};

}  // namespace zv
