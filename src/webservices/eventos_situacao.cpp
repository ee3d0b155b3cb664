/*
 * Extracts the registered events of one CT-e from a situation query answer and decides which of
 * them still stand. EventosDaSituacao walks each procEventoCTe under retConsSitCTe. It keeps those
 * whose event and answer agree on key and type, with a registered status, a 15-digit protocol and
 * a sequence of one to three digits. Each kept event gets its detail fields and a rebuilt
 * procEventoCTe text. EventosVigentes then filters that list by type, dropping events whose
 * protocol a cancelling event names.
 */
#include "webservices/eventos_situacao.h"

#include <algorithm>

#include "document/auxiliar.h"
#include "webservices/namespaces_fiscais.h"
#include "webservices/resposta_xml.h"

namespace zv {

namespace {

// Compared as text, so only the exact strings "135" and "136" pass.
bool Registrado(const std::string& cStat) {
  return cStat == "135" || cStat == "136";
}

// Element texts and attributes below the detail, the first of each name.
void LerDetalhe(TNoXml no, std::map<std::string, std::string>& campos) {
  // Depth-first walk. emplace never overwrites, so the first occurrence in document order wins for
  // each element name and for each "@name" shared by all elements.
  for (TNoXml f = no ? no->children : nullptr; f; f = f->next) {
    if (f->type != XML_ELEMENT_NODE) continue;
    const std::string nome = reinterpret_cast<const char*>(f->name);
    for (xmlAttr* a = f->properties; a; a = a->next)
      campos.emplace("@" + std::string(reinterpret_cast<const char*>(a->name)),
                     TRespostaXml::AtributoDe(f, reinterpret_cast<const char*>(a->name)));
    // An element's own text is stored after its attributes and before its descendants are visited.
    campos.emplace(nome, TRespostaXml::TextoDoElemento(f));
    LerDetalhe(f, campos);
  }
}

}  // namespace

std::string TEventoDaSituacao::Campo(const std::string& nome) const {
  const auto c = detalhe.find(nome);
  return c == detalhe.end() ? std::string() : c->second;
}

std::string MontarProcEventoCTe(const std::string& eventoCTe, const std::string& infEventoRetorno) {
  // Both carry the event layout's version: the processed event's schema accepts no other.
  return "<procEventoCTe xmlns=\"" + std::string(kNamespaceCTe) + "\" versao=\"4.00\">" +
         eventoCTe + "<retEventoCTe versao=\"4.00\">" + infEventoRetorno +
         "</retEventoCTe></procEventoCTe>";
}

std::vector<TEventoDaSituacao> EventosDaSituacao(std::string_view respostaSituacao,
                                                 std::string_view chave) {
  std::vector<TEventoDaSituacao> eventos;
  TRespostaXml resposta(kNamespaceCTe);
  if (!resposta.Abrir(respostaSituacao)) return eventos;
  const TNoXml raiz = resposta.Grupo("retConsSitCTe");
  if (!raiz) return eventos;
  // Asks for the i-th procEventoCTe from 1 onward and stops at the first position that returns
  // none.
  for (int i = 1;; ++i) {
    const TNoXml proc = resposta.Grupo("procEventoCTe", raiz, i);
    if (!proc) break;
    const TNoXml evento = resposta.Filho(proc, "eventoCTe");
    const TNoXml inf = resposta.Filho(evento, "infEvento");
    const TNoXml ret = resposta.Filho(resposta.Filho(proc, "retEventoCTe"), "infEvento");
    // An event or answer without infEvento is skipped without ending the walk.
    if (!inf || !ret) continue;
    TEventoDaSituacao e;
    e.tpEvento = resposta.Texto(inf, "tpEvento");
    e.nProt = resposta.Texto(ret, "nProt");
    const std::string seq = resposta.Texto(inf, "nSeqEvento");
    // Limiting seq to one to three digits keeps stoi from throwing: "001" gives 1, while "" or
    // "1000" skips the event.
    if (resposta.Texto(inf, "chCTe") != chave || resposta.Texto(ret, "chCTe") != chave ||
        resposta.Texto(ret, "tpEvento") != e.tpEvento ||
        !Registrado(resposta.Texto(ret, "cStat")) || e.nProt.size() != 15 ||
        !TodosDigitos(e.nProt) || seq.empty() || seq.size() > 3 || !TodosDigitos(seq))
      continue;
    e.nSeqEvento = std::stoi(seq);
    e.dhRegEvento = resposta.Texto(ret, "dhRegEvento");
    LerDetalhe(resposta.Filho(inf, "detEvento"), e.detalhe);
    e.procEventoCTe =
        MontarProcEventoCTe(TRespostaXml::ComoDocumento(evento), TRespostaXml::ComoDocumento(ret));
    eventos.push_back(std::move(e));
  }
  return eventos;
}

std::vector<TEventoDaSituacao> EventosVigentes(const std::vector<TEventoDaSituacao>& eventos,
                                               std::string_view tpEvento,
                                               std::string_view tpCancelamento,
                                               const std::string& campoCancelado) {
  std::vector<TEventoDaSituacao> vigentes;
  for (const TEventoDaSituacao& e : eventos) {
    if (e.tpEvento != tpEvento) continue;
    // Every candidate is checked against the whole list. An absent field reads as "" and never
    // matches, because each kept nProt has 15 digits.
    const bool cancelado =
        std::any_of(eventos.begin(), eventos.end(), [&](const TEventoDaSituacao& c) {
          return c.tpEvento == tpCancelamento && c.Campo(campoCancelado) == e.nProt;
        });
    if (!cancelado) vigentes.push_back(e);
  }
  return vigentes;
}

}  // namespace zv
