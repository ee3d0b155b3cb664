// Situation of a CT-e (consSitCTe -> retConsSitCTe).
#include <ctime>

#include "autorizador.h"
#include "chave_cte.h"
#include "datas.h"
#include "documento_xml.h"
#include "rejeicao.h"
#include "respostas.h"

namespace zv::sim {

// The key and cUF are worked out before the try, so every answer, rejected or not, names the key's
// state when the key is well formed, else the destination's.
std::string Autorizador::Consulta(const Requisicao& r, xmlNodePtr dados) {
  xmlNodePtr elemento = PrimeiroFilhoElemento(dados);
  const DocumentoXml mensagem = CopiarElemento(elemento);
  const std::string chave = mensagem ? TextoDoFilho(Raiz(mensagem), "chCTe") : "";
  const std::time_t agora = AgoraDaAutoridade();
  std::tm hoje{};
  localtime_r(&agora, &hoje);
  // The key is checked against the current year in local time; for example, tm_year 125 gives
  // 2025.
  const bool chaveValida = ProblemaDaChave(chave, 1900 + hoje.tm_year).empty();
  const std::string cUF = chaveValida ? chave.substr(0, 2) : r.destino.cUF;
  try {
    // A forced rejection comes before any check of the message itself.
    if (r.rejeicaoForcada) Rejeitar(r.rejeicaoForcada);
    std::string motivo = "mensagem ausente";
    if (!mensagem ||
        !validacao_.ValidarSchema(XmlComoTexto(mensagem.get()), "consSitCTe_v4.00.xsd", motivo)) {
      Rejeitar(csFalhaSchema, "[" + motivo + "]");
    }
    if (TextoDoFilho(Raiz(mensagem), "tpAmb") != "2") Rejeitar(csAmbienteDiverge);
    if (!chaveValida) {
      Rejeitar(csChaveInvalida, "[Motivo: " + ProblemaDaChave(chave, 1900 + hoje.tm_year) + "]");
    }
    ConferirForaDoAr(r.destino.cUF, chave);
    // The lock lasts until return, covering the existence check and the reads of the protocol and
    // events.
    const auto trava = base_.Travar();
    if (!base_.CTeExiste(chave)) {
      // Not authorised, but an EPEC holds its number: only the processed EPEC is returned.
      const std::string epec = EPECDaChaveNatural(chave);
      if (!epec.empty())
        return XmlRetConsSitCTe("2", csCTeNaoConsta, MotivoDoCodigo(csCTeNaoConsta), cUF, "",
                                {base_.LerEvento(epec, "110113", 1)});
      Rejeitar(csCTeNaoConsta);
    }
    // A cancellation (110111, sequence 1) changes only cStat; the protocol and all events are
    // returned either way.
    const bool cancelado = base_.EventoExiste(chave, "110111", 1);
    const int cStat = cancelado ? csCancelamentoHomologado : csAutorizado;
    return XmlRetConsSitCTe("2", cStat, MotivoDoCodigo(cStat), cUF, base_.LerProtCTe(chave),
                            base_.LerEventos(chave));
  } catch (const Rejeicao& j) {
    // Rejections carry no protocol and no events.
    return XmlRetConsSitCTe("2", j.cStat, j.xMotivo, cUF);
  }
}

}  // namespace zv::sim
