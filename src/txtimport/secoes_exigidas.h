#pragma once
// The sections the layout requires of every CT-e of a TXT file. Without them the document would
// still be written, with zero values or empty groups, and could even be authorised: the prestação
// value (VPREST), the ICMS situation (IMP.ICMS..), the issuer (EMIT), the taker (IDE.TOMA03 or
// IDE.TOMA4), and the cargo (INFCTENORM.INFCARGA) of a normal or substitute CT-e or the
// complemented key (INFCTECOMP) of a complement.
#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace zv {

class TCTe;

class TSecoesExigidas {
 public:
  // A new document starts at line `linhaIde`.
  void Iniciar(std::size_t linhaIde);
  void Registrar(std::string_view palavra);
  // The first section the document started last lacks, in a sentence naming it; empty when it
  // has them all.
  std::string Ausente(const TCTe& cte) const;

 private:
  bool Presente(std::string_view palavra) const;

  std::size_t linhaIde_ = 0;
  std::set<std::string, std::less<>> presentes_;
};

}  // namespace zv
