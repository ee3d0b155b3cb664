#pragma once
// Addresses and places of the parties of a CT-e.
#include <string>

namespace zv {

// The fields every party address shares. An address whose cPais is not 1058 (Brazil) is foreign.
struct TEndereco {
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;  // IBGE, 7 digits
  std::string xMun;
  int CEP = 0;
  std::string UF;
  int cPais = 0;
  std::string xPais;
};

struct TEnderEmit : TEndereco {
  std::string fone;
};
struct TEnderReme : TEndereco {};
struct TEnderExped : TEndereco {};
struct TEnderReceb : TEndereco {};
struct TEnderDest : TEndereco {};

// The payer's address names the house number xNum.
struct TEnderToma {
  std::string xLgr;
  std::string xNum;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  int CEP = 0;
  std::string UF;
  int cPais = 0;
  std::string xPais;
};

// Where the sender's cargo is collected (TLocColeta) and where the addressee receives it (TLocEnt).
struct TLocal {
  std::string CNPJCPF;
  std::string xNome;
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
};
struct TLocColeta : TLocal {};
struct TLocEnt : TLocal {};

}  // namespace zv
