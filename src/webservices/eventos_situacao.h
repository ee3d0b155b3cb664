#pragma once
// The events a situation answer (retConsSitCTe) carries for a CT-e, read as XML in the CT-e
// namespace: only events about the key asked (in the event and in its answer) and registered
// by the authority (135 or 136 with a protocol of the layout's form) count.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

struct TEventoDaSituacao {
  std::string tpEvento;
  int nSeqEvento = 0;
  std::string nProt;  // the registration protocol (15 digits)
  std::string dhRegEvento;
  // The event and its answer as one processed event (procEventoCTe), as this program keeps it.
  std::string procEventoCTe;
  // The texts of the detail's elements by name (the first of each name) and its elements'
  // attributes as "@name".
  std::map<std::string, std::string> detalhe;
  std::string Campo(const std::string& nome) const;
};

// Every registered event about `chave` in the answer, in the answer's order; none when the text
// is not a situation answer.
std::vector<TEventoDaSituacao> EventosDaSituacao(std::string_view respostaSituacao,
                                                 std::string_view chave);

// The events of type `tpEvento` that still stand: no registered event of type `tpCancelamento`
// names their protocol in its detail element `campoCancelado`. In registration order.
std::vector<TEventoDaSituacao> EventosVigentes(const std::vector<TEventoDaSituacao>& eventos,
                                               std::string_view tpEvento,
                                               std::string_view tpCancelamento,
                                               const std::string& campoCancelado);

// The processed event: the signed event followed by the answer's infEvento, both as documents
// of their own.
std::string MontarProcEventoCTe(const std::string& eventoCTe, const std::string& infEventoRetorno);

}  // namespace zv
