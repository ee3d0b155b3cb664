#pragma once
// Answer holding CT-e protocols: a receipt query's answer (retConsReciCTe) or, read the same
// way, a situation query's answer (retConsSitCTe), so that the processed CT-e file can be built
// from either.
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_hora.h"
#include "webservices/campos_retorno.h"

namespace zv {

class TProtCTeCollectionItem : public TCamposRetorno {
 public:
  std::string chCTe;
  TDateTime dhRecbto = 0;
  std::string nProt;
  std::string digVal;
};

class TRetConsReciCTe : public TCamposRetorno {
 public:
  std::string versao;
  std::string nRec;
  // One item per protocol when cStat is 104 (lot processed); otherwise one empty item.
  std::vector<TProtCTeCollectionItem> ProtCTe;

  // Reads the answer text; true when either answer group was found. Never raises: an answer
  // that cannot be read gives false, with the reason in MotivoLeitura.
  bool InterpretarXml(std::string_view resposta);
};

}  // namespace zv
