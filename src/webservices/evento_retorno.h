#pragma once
// The authority's answer to an event (retEventoCTe).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
  // The protocol when the answer gives one of the layout's form (15 digits); else 0.
  std::int64_t nProt = 0;
  // nProt and tpAmb of infEvento as the answer writes them (empty when absent), for the rule
  // that decides whether the event counts as registered.
  std::string nProtTexto;
  std::string tpAmbTexto;
  // Where the answer was saved.
  std::string NomeArqXML;

  // Reads the answer text; false when it holds no retEventoCTe. Never raises: an answer
  // that cannot be read gives false, with the reason in MotivoLeitura.
  bool InterpretarXml(std::string_view resposta);
};

}  // namespace zv
