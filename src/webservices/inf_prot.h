#pragma once
// The authorisation protocol of a CT-e (protCTe/infProt) as an answer carries it, its values
// kept as the authority wrote them, and its text as the processed CT-e file stores it.
#include <string>

#include "webservices/resposta_xml.h"

namespace zv {

struct TInfProt {
  bool presente = false;  // the answer had an infProt at all
  std::string Id;
  std::string tpAmb;
  std::string verAplic;
  std::string chCTe;
  std::string dhRecbto;
  std::string nProt;
  std::string digVal;
  std::string cStat;
  std::string xMotivo;
};

// The infProt of the first protCTe at or below `dentro` (the whole answer when null); an absent
// one reads as not present.
TInfProt LerInfProt(const TRespostaXml& resposta, TNoXml dentro = nullptr);

// The infProt element built from the values, in the layout's order, from "<infProt" up to the end
// of its content without its end tag (as the processed file's assembly expects). Values are
// escaped: whatever the answer held, the stored file is well-formed.
std::string TextoInfProt(const TInfProt& p);

// The DigestValue of the signature of the CT-e in a signed CT-e or processed CT-e text; "" when
// there is none.
std::string DigestValueDoCTe(std::string_view xmlAssinado);

}  // namespace zv
