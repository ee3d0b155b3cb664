#include "webservices/comprovante_entrega.h"

#include <algorithm>
#include <vector>

#include "document/leitor.h"
#include "webservices/status_evento.h"

namespace zv {

namespace {

// The registration protocol of the event group cut out at level 1; empty when not registered.
std::string ProtocoloRegistrado(TLeitor& leitor) {
  if (leitor.ExtrairGrupo(2, "retEventoCTe").empty()) return {};
  if (leitor.LerCampo(tcInteiro, "cStat").Inteiro() != kEventoRegistrado) return {};
  return leitor.LerCampo(tcTexto, "nProt").Texto();
}

}  // namespace

TComprovanteEntrega ComprovanteEntregaDaSituacao(const std::string& respostaSituacao) {
  TLeitor leitor;
  leitor.Arquivo = respostaSituacao;
  std::vector<TComprovanteEntrega> comprovantes;
  std::vector<std::string> cancelados;
  try {
    for (int i = 1; !leitor.ExtrairGrupo(1, "procEventoCTe", i).empty(); ++i) {
      const std::string tipo = leitor.LerCampo(tcTexto, "tpEvento").Texto();
      if (tipo == "110180") {
        TComprovanteEntrega c;
        leitor.ExtrairGrupo(2, "evCECTe");
        c.dhEntrega = leitor.LerCampo(tcTexto, "dhEntrega").Texto();
        c.nProt = ProtocoloRegistrado(leitor);
        if (!c.nProt.empty()) comprovantes.push_back(c);
      } else if (tipo == "110181" && !ProtocoloRegistrado(leitor).empty()) {
        leitor.ExtrairGrupo(2, "evCancCECTe");
        cancelados.push_back(leitor.LerCampo(tcTexto, "nProtCE").Texto());
      }
    }
  } catch (...) {
    // A malformed number in an answer leaves what was read so far.
  }
  for (auto c = comprovantes.rbegin(); c != comprovantes.rend(); ++c)
    if (std::find(cancelados.begin(), cancelados.end(), c->nProt) == cancelados.end()) return *c;
  return {};
}

}  // namespace zv
