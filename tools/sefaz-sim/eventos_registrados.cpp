/*
 * Reads a CT-e's stored events back from the simulated base and tells which of them still stand.
 * Each stored text is parsed, and its request and answer infEvento are read into an
 * EventoRegistrado. EventoAtivo then checks that list for an event that no other event cancels.
 */
#include "eventos_registrados.h"

#include "documento_xml.h"

namespace zv::sim {

namespace {

constexpr const char* kElementosProtocoloCancelado[] = {"nProtCE", "nProtIE", "nProtEvPrestDes",
                                                        "nProtVincPgto"};

bool Cancelado(const std::vector<EventoRegistrado>& eventos, const std::string& nProt,
               const std::string& tpCancelamento) {
  for (const EventoRegistrado& e : eventos)
    if (e.tpEvento == tpCancelamento && e.protocoloCancelado == nProt) return true;
  return false;
}

}  // namespace

std::vector<EventoRegistrado> LerEventosRegistrados(const BaseSimulada& base,
                                                    const std::string& chave) {
  std::vector<EventoRegistrado> eventos;
  for (const std::string& texto : base.LerEventos(chave)) {
    const DocumentoXml doc = LerXml(texto);
    xmlNodePtr evento = Filho(Raiz(doc), "eventoCTe");
    xmlNodePtr inf = Filho(evento, "infEvento");
    xmlNodePtr ret = Filho(Filho(Raiz(doc), "retEventoCTe"), "infEvento");
    // A stored text missing either the request's or the answer's infEvento is skipped rather than
    // reported.
    if (!inf || !ret) continue;
    EventoRegistrado e;
    e.tpEvento = TextoDoFilho(inf, "tpEvento");
    e.nSeqEvento = TextoDoFilho(inf, "nSeqEvento");
    // Only one of CNPJ and CPF is expected, so joining them gives whichever is present.
    e.autor = TextoDoFilho(inf, "CNPJ") + TextoDoFilho(inf, "CPF");
    e.nProt = TextoDoFilho(ret, "nProt");
    e.dhRegEvento = TextoDoFilho(ret, "dhRegEvento");
    xmlNodePtr detalhe = Filho(inf, "detEvento");
    // Searched anywhere under detEvento; if more than one of these names occurs, the last one in
    // this list wins.
    for (const char* nome : kElementosProtocoloCancelado) {
      if (xmlNodePtr no = Descendente(detalhe, nome)) e.protocoloCancelado = TextoDe(no);
    }
    eventos.push_back(std::move(e));
  }
  return eventos;
}

const EventoRegistrado* EventoAtivo(const std::vector<EventoRegistrado>& eventos,
                                    const std::string& tpEvento, const std::string& nProt,
                                    const std::string& tpCancelamento) {
  for (const EventoRegistrado& e : eventos) {
    // Cancelado scans the whole list again for each candidate. The pointer returned points into
    // `eventos` and is valid only while that vector lives unchanged.
    if (e.tpEvento == tpEvento && e.nProt == nProt && !Cancelado(eventos, nProt, tpCancelamento))
      return &e;
  }
  return nullptr;
}

}  // namespace zv::sim
