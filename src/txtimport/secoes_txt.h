#pragma once
// The section readers of the TXT input, grouped as the sections are: identification and parties,
// values, taxes, cargo and complements, and the road modal. Each reader fills the document that
// the last "IDE" line started, from the fields of one line.
#include <span>
#include <string_view>

#include "txtimport/campos_txt.h"

namespace zv {

class TCTe;
class TDestinoImportacao;

// The document being filled and the collection it belongs to.
struct TDocumentoTXT {
  TCTe& CTe;
  TDestinoImportacao& Destino;
};

using TLeitorSecao = void (*)(TDocumentoTXT& documento, const TCamposTXT& campos);

struct TSecaoTXT {
  std::string_view palavra;  // upper case
  TLeitorSecao ler;
};

// The keyword that starts a new document.
inline constexpr std::string_view kSecaoIde = "IDE";

std::span<const TSecaoTXT> SecoesIdentificacao();
std::span<const TSecaoTXT> SecoesValores();
std::span<const TSecaoTXT> SecoesRodoviario();
std::span<const TSecaoTXT> SecoesReforma();

// After the last line of a document with the IBS/CBS group: fills a blank vTotDFe with the total
// of its year of issue.
void ConcluirReforma(TCTe& cte);
std::span<const TSecaoTXT> SecoesComplementos();

}  // namespace zv
