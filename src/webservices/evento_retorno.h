#pragma once
// The authority's answer to an event (retEventoCTe).
#include <cstdint>
#include <string>
#include <vector>

#include "document/leitor.h"
#include "platform/data_hora.h"
#include "webservices/campos_retorno.h"

namespace zv {

struct TProtRetEventoCollectionItem {
  std::int64_t Id = 0;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cOrgao = 0;
  int cStat = 0;
  std::string xMotivo;
  std::string chCTe;
  std::string tpEvento;
  std::string xEvento;
  int nSeqEvento = 0;
  std::string CNPJCPFDest;
  std::string emailDest;
  TDateTime dhRegEvento = 0;
  std::string nProt;
  std::string Signature;
};

class TEventoRetorno : public TCamposRetorno {
 public:
  TLeitor Leitor;
  std::string versao;
  std::int64_t Id = 0;
  int cOrgao = 0;
  // Filled only when the answer has no infEvento: the root's outcome.
  std::vector<TProtRetEventoCollectionItem> RetEvento;
  std::string Signature;
  // Read only for the outcomes of a registered event (134, 135, 136).
  std::string chCTe;
  std::string tpEvento;
  std::string xEvento;
  int nSeqEvento = 0;
  TDateTime dhRegEvento = 0;
  std::int64_t nProt = 0;
  // Where the answer was saved.
  std::string NomeArqXML;

  // Reads Leitor.Arquivo; false when it holds no retEventoCTe. A malformed number or date
  // raises.
  bool InterpretarXml();
};

}  // namespace zv
