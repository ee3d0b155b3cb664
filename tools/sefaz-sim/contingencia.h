#pragma once
// Outages of the states' own authorities and the contingency authorities that stand in for them
// (SVC-RS, tpEmis 7; SVC-SP, tpEmis 8).
//
//   --fora-do-ar UF[,UF...]  the state's own authority is down: its reception, situation query
//                            and event services drop the connection without an answer, and its
//                            status service answers 108;
//   --svc UF[,UF...]         the state's authority has activated its SVC.
// While the simulator runs, DIR/contingencia.ini replaces both lists whenever its content
// changes (a test writes it):
//   [Contingencia]
//   ForaDoAr=SP,MG
//   SVC=SP
// Which SVC serves a state: SVC-RS serves AP, MS, MT, PE, RR and SP; SVC-SP every other state.
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace zv::sim {

// The IBGE code of a state abbreviation ("SP" -> "35"); empty when it is none.
std::string CodigoDoEstado(const std::string& sigla);
// "7" (SVC-RS) or "8" (SVC-SP): the contingency authority of the state (IBGE code).
std::string TpEmisDaSvc(const std::string& cUF);
// "SVC-RS" or "SVC-SP".
std::string NomeDaSvc(const std::string& tpEmis);
// The code of the address paths of the state's own authority (31, 35, 41, 50, 51 or 43 for the
// shared virtual authority), and of the paths where an SVC answers (43 for 7, 35 for 8).
std::string AutoridadeDoEstado(const std::string& cUF);
std::string AutoridadeDaSvc(const std::string& tpEmis);

class Contingencia {
 public:
  // `foraDoAr` and `svc` are the lists of the command line (abbreviations, comma separated);
  // raises zv::Erro naming an abbreviation that is no state.
  Contingencia(std::string pastaDados, const std::vector<std::string>& foraDoAr,
               const std::vector<std::string>& svc);

  bool ForaDoAr(const std::string& cUF);
  bool SvcAtiva(const std::string& cUF);
  // The path owner `autoridade` answers as the SVC of the state (rather than as its own
  // authority).
  bool AtendeComoSvc(const std::string& autoridade, const std::string& cUF);

 private:
  void Recarregar();
  static std::set<std::string> LerLista(const std::string& lista);

  std::string arquivo_;
  std::string conteudo_;  // the control file as last read
  std::mutex mutex_;
  std::set<std::string> foraDoAr_, svc_;
};

// Raised by a service whose authority is down: the connection is dropped unanswered.
struct SemResposta {};

}  // namespace zv::sim
