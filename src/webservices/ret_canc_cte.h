#pragma once
// Answer of the legacy cancellation (retCancCTe).
#include <string>
#include <string_view>

#include "platform/data_hora.h"
#include "webservices/campos_retorno.h"

namespace zv {

class TRetCancCTe : public TCamposRetorno {
 public:
  // Read only when the cancellation was granted (101).
  std::string chCTe;
  TDateTime dhRecbto = 0;
  std::string nProt;

  // Reads the answer text; true when infCanc was found. Never raises: an answer
  // that cannot be read gives false, with the reason in MotivoLeitura.
  bool InterpretarXml(std::string_view resposta);
};

}  // namespace zv
