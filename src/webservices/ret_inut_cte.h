#pragma once
// Answer of the voiding of a range of CT-e numbers (retInutCTe).
#include <string>
#include <string_view>

#include "platform/data_hora.h"
#include "webservices/campos_retorno.h"

namespace zv {

class TRetInutCTe : public TCamposRetorno {
 public:
  int ano = 0;
  std::string CNPJ;
  int Modelo = 0;
  int Serie = 0;
  int nNFIni = 0;
  int nNFFin = 0;
  TDateTime dhRecbto = 0;
  std::string nProt;

  // Reads the answer text; true when infInut was found. Never raises: an answer
  // that cannot be read gives false, with the reason in MotivoLeitura.
  bool InterpretarXml(std::string_view resposta);
};

}  // namespace zv
