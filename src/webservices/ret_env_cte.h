#pragma once
// Answer of the synchronous CT-e reception (retCTe), with the authorisation protocol inside.
#include <string>

#include "document/conversao.h"
#include "document/leitor.h"
#include "platform/data_hora.h"

namespace zv {

class TInfREC {
 public:
  std::string nRec;
  TDateTime dhRecbto = 0;
  int tMed = 0;
};

class TretEnvCTe {
 public:
  TLeitor Leitor;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  std::string nProt;
  int cUF = 0;
  TInfREC infRec;

  // Reads Leitor.Arquivo; true when the group was found and read. Never raises.
  bool InterpretarXml();
};

}  // namespace zv
