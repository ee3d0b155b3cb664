// Event reception (eventoCTe -> retEventoCTe). A cancellation marks the CT-e cancelled.
#include <ctime>
#include <map>
#include <optional>

#include "autorizador.h"
#include "chave_cte.h"
#include "contingencia.h"
#include "datas.h"
#include "documento_xml.h"
#include "eventos_registrados.h"
#include "identificacao.h"
#include "platform/texto.h"
#include "rejeicao.h"
#include "respostas.h"

namespace zv::sim {

namespace {

// Per-type rules for an event, read by Evento (schema, name, author, highest sequence) and by
// ConferirSituacao (situation checks).
struct TipoDeEvento {
  const char* schemaDetalhe;
  const char* xEvento;
  bool doEmitente;        // registered by the CT-e's issuer (the taker registers the others)
  bool protocoloDoCTe;    // the detail's nProt must be the CT-e's authorisation protocol
  bool exigeCTeAtivo;     // refused for a cancelled CT-e
  int sequenciaMaxima;    // the highest nSeqEvento taken
  const char* cancelado;  // for the cancellation of an event: the type it cancels
  const char* protocoloCancelado = nullptr;  // and the detail's element naming its protocol
};

// Built once on first call. 110111 and 110113 take only sequence 1, 610111 at most 20, and the
// rest up to 999. Each cancelling type names the type it cancels and its protocol element. Only
// 610110 and 610111 are registered by the taker rather than the issuer.
const std::map<std::string, TipoDeEvento>& TiposDeEvento() {
  static const std::map<std::string, TipoDeEvento> tipos = {
      {"110111", {"evCancCTe_v4.00.xsd", "Cancelamento", true, true, false, 1, nullptr}},
      {"110110", {"evCCeCTe_v4.00.xsd", "Carta de Correção", true, false, false, 999, nullptr}},
      {"110180",
       {"evCECTe_v4.00.xsd", "Comprovante de Entrega do CT-e", true, true, true, 999, nullptr}},
      {"110181",
       {"evCancCECTe_v4.00.xsd", "Cancelamento do Comprovante de Entrega do CT-e", true, true, true,
        999, "110180", "nProtCE"}},
      {"110190",
       {"evIECTe_v4.00.xsd", "Insucesso na Entrega do CT-e", true, true, true, 999, nullptr}},
      {"110191",
       {"evCancIECTe_v4.00.xsd", "Cancelamento do Insucesso de Entrega do CT-e", true, true, true,
        999, "110190", "nProtIE"}},
      {"110300",
       {"evVincPgto_v4.00.xsd", "Vinculação do Pagamento", true, true, true, 999, nullptr}},
      {"110301",
       {"evCancVincPgto_v4.00.xsd", "Cancelamento da Vinculação do Pagamento", true, true, true,
        999, "110300", "nProtVincPgto"}},
      {"110113", {"evEPECCTe_v4.00.xsd", "EPEC", true, false, false, 1, nullptr}},
      {"610110",
       {"evPrestDesacordo_v4.00.xsd", "Prestação do Serviço em Desacordo", false, false, false, 999,
        nullptr}},
      {"610111",
       {"evCancPrestDesacordo_v4.00.xsd", "Cancelamento Prestação do Serviço em Desacordo", false,
        false, true, 20, "610110", "nProtEvPrestDes"}},
  };
  return tipos;
}

// The type of the event that cancels events of type `tpEvento`, if any.
std::string TipoQueCancela(const std::string& tpEvento) {
  // Linear scan of the table; for example, "110180" gives "110181", while "110111", which no entry
  // cancels, gives an empty string.
  for (const auto& [tipo, dados] : TiposDeEvento())
    if (dados.cancelado && tpEvento == dados.cancelado) return tipo;
  return {};
}

// A moment of the delivery lies between the CT-e's issue and now (clocks within tolerance).
bool MomentoDaEntregaValido(const std::string& momento, const std::string& dhEmi,
                            std::time_t agora) {
  // An unreadable delivery moment fails. An unreadable dhEmi drops only the lower bound. The
  // tolerance lets delivery precede issue by up to kToleranciaRelogio.
  const std::optional<std::time_t> instante = InstanteDe(momento);
  const std::optional<std::time_t> emissao = InstanteDe(dhEmi);
  return instante && !PosteriorA(momento, agora) &&
         (!emissao || *instante + kToleranciaRelogio >= *emissao);
}

// True only when an indGlobalizado descendant holds exactly "1"; an absent element gives false.
bool Globalizado(const std::string& cte) {
  const DocumentoXml doc = LerXml(cte);
  return TextoDe(Descendente(Raiz(doc), "indGlobalizado")) == "1";
}

}  // namespace

// Called by Evento under the base lock, after the duplicate and existence checks. The first
// failing check throws, in this order: cancelled CT-e, protocol mismatch, missing or withdrawn
// target event, delivery times, second receipt.
void Autorizador::ConferirSituacao(const std::string& chave, const std::string& tpEvento,
                                   const std::string& autor, xmlNodePtr detalhe) const {
  const TipoDeEvento& tipo = TiposDeEvento().at(tpEvento);
  // The stored cancellation is read only to quote its protocol and time in the rejection.
  if (tipo.exigeCTeAtivo && base_.EventoExiste(chave, "110111", 1)) {
    RetornoEvento cancelamento;
    LerRetornoEvento(base_.LerEvento(chave, "110111", 1), cancelamento);
    Rejeitar(csCTeJaCancelado,
             "[nProt:" + cancelamento.nProt + "][dhCanc: " + cancelamento.dhRegEvento + "]");
  }
  if (tipo.protocoloDoCTe) {
    Protocolo autorizacao;
    LerProtocolo(base_.LerProtCTe(chave), autorizacao);
    // The detail's nProt must equal the stored authorisation's nProt.
    if (TextoDe(Filho(detalhe, "nProt")) != autorizacao.nProt) Rejeitar(csProtocoloDifere);
  }
  const std::vector<EventoRegistrado> eventos = LerEventosRegistrados(base_, chave);
  if (tipo.cancelado) {
    // The event named must be registered for this CT-e and still stand.
    const std::string nProt = TextoDe(Filho(detalhe, tipo.protocoloCancelado));
    const EventoRegistrado* alvo = EventoAtivo(eventos, tipo.cancelado, nProt, tpEvento);
    if (!alvo) Rejeitar(csProtocoloEventoInexistente);
    // Only the party that stated the disagreement may withdraw it.
    if (!tipo.doEmitente && alvo->autor != autor) Rejeitar(csAutorDesacordoNaoTomador);
  }
  // For a delivery receipt, both dhEntrega and dhHashEntrega must pass MomentoDaEntregaValido,
  // each with its own rejection code.
  if (tpEvento == "110180") {
    const DocumentoXml cte = LerXml(base_.LerCTe(chave));
    const std::string dhEmi = TextoDe(Descendente(Raiz(cte), "dhEmi"));
    const std::time_t agora = AgoraDaAutoridade();
    if (!MomentoDaEntregaValido(TextoDoFilho(detalhe, "dhEntrega"), dhEmi, agora))
      Rejeitar(csDataEntregaInvalida);
    if (!MomentoDaEntregaValido(TextoDoFilho(detalhe, "dhHashEntrega"), dhEmi, agora))
      Rejeitar(csDataHashEntregaInvalida);
  }
  // A CT-e that is not globalised may hold only one standing receipt: any registered 110180 not
  // cancelled by a 110181 refuses the new one. A globalised CT-e may take several.
  if (tpEvento == "110180" && !Globalizado(base_.LerCTe(chave))) {
    for (const EventoRegistrado& e : eventos) {
      if (e.tpEvento == tpEvento &&
          EventoAtivo(eventos, tpEvento, e.nProt, TipoQueCancela(tpEvento)))
        Rejeitar(csMaisDeUmComprovante);
    }
  }
}

// The order of checks is: forced rejection, envelope schema, type, detail schema, signature,
// environment, event time, service availability, Id, key, author, sequence. Then, under the lock:
// duplicate, CT-e or EPEC, situation. Only then is the event registered and stored.
std::string Autorizador::Evento(const Requisicao& r, xmlNodePtr dados) {
  const std::time_t agora = AgoraDaAutoridade();
  std::tm hoje{};
  localtime_r(&agora, &hoje);
  xmlNodePtr elemento = PrimeiroFilhoElemento(dados);
  const DocumentoXml evento = CopiarElemento(elemento);
  xmlNodePtr inf = Filho(Raiz(evento), "infEvento");
  RetornoEvento ret;
  ret.tpAmb = "2";
  ret.cOrgao = TextoDoFilho(inf, "cOrgao");
  // cOrgao is echoed only when it is a two-digit valid state code, else the destination's. The
  // short-circuit keeps stoi on digits, and it is set before the try so rejections carry it.
  if (ret.cOrgao.size() != 2 || !TodosOsDigitos(ret.cOrgao) ||
      !CodigoUFValido(std::stoi(ret.cOrgao))) {
    ret.cOrgao = r.destino.cUF;
  }
  try {
    if (r.rejeicaoForcada) Rejeitar(r.rejeicaoForcada);
    // The serialized event text is reused for both schema checks, the signature and the stored
    // procEventoCTe.
    const std::string texto = evento ? XmlComoTexto(evento.get()) : "";
    std::string erro = "mensagem ausente";
    if (!evento || !validacao_.ValidarSchema(texto, "eventoCTe_v4.00.xsd", erro)) {
      Rejeitar(csFalhaSchema, "[" + erro + "]");
    }
    const std::string tpEvento = TextoDoFilho(inf, "tpEvento");
    const auto tipo = TiposDeEvento().find(tpEvento);
    if (tipo == TiposDeEvento().end()) Rejeitar(csTipoEventoInvalido);
    xmlNodePtr detalhe = PrimeiroFilhoElemento(Filho(inf, "detEvento"));
    erro = "detalhe ausente";
    // The detail is validated against its type's own schema, located by the detail element's name.
    if (!detalhe || !validacao_.ValidarElemento(texto, reinterpret_cast<const char*>(detalhe->name),
                                                tipo->second.schemaDetalhe, erro)) {
      Rejeitar(csFalhaSchemaEvento, "[" + erro + "]");
    }
    ConferirAssinatura(texto, Atributo(inf, "Id"));
    if (TextoDoFilho(inf, "tpAmb") != "2") Rejeitar(csAmbienteDiverge);
    if (PosteriorA(Trim(TextoDoFilho(inf, "dhEvento")), agora)) Rejeitar(csEventoPosterior);
    const std::string chave = TextoDoFilho(inf, "chCTe");
    ConferirForaDoAr(r.destino.cUF, chave, tpEvento);
    const int nSeq = std::stoi(TextoDoFilho(inf, "nSeqEvento"));
    // The expected Id is "ID" plus type, key and a three-digit sequence; for example, 110111, a
    // 44-digit key and nSeq 1 give a 53-character Id ending in "001".
    if (Atributo(inf, "Id") != "ID" + tpEvento + chave + ComZeros(nSeq, 3)) {
      Rejeitar(csIdEventoInvalido);
    }
    const std::string problema = ProblemaDaChave(chave, 1900 + hoje.tm_year);
    if (!problema.empty()) Rejeitar(csChaveInvalida, "[Motivo: " + problema + "]");
    // The author is whichever of CNPJ and CPF the event carries, joined as text.
    const std::string autor = TextoDoFilho(inf, "CNPJ") + TextoDoFilho(inf, "CPF");
    if (tipo->second.doEmitente) {
      if (autor != EmitenteDaChave(chave)) Rejeitar(csAutorEventoDiverge);
      if (r.cnpjCliente.empty()) Rejeitar(csCertificadoTransmissorSemCnpj);
      // Only the CNPJ root (first eight digits) must match the client certificate's.
      if (autor.substr(0, 8) != r.cnpjCliente.substr(0, 8)) Rejeitar(csCnpjBaseDifereCertificado);
    }
    // For example, a second cancellation with nSeq 2 exceeds the maximum of 1.
    if (nSeq > tipo->second.sequenciaMaxima) Rejeitar(csSequenciaEventoMaior);

    // The lock is held from the duplicate check through the write, so two identical events cannot
    // both register.
    const auto trava = base_.Travar();
    if (base_.EventoExiste(chave, tpEvento, nSeq)) {
      RetornoEvento anterior;
      LerRetornoEvento(base_.LerEvento(chave, tpEvento, nSeq), anterior);
      Rejeitar(csDuplicidadeEvento,
               "[nProt:" + anterior.nProt + "][dhRegEvento: " + anterior.dhRegEvento + "]");
    }
    // The EPEC comes before its CT-e, which it is registered for.
    const bool epec = tpEvento == "110113";
    if (epec) {
      ConferirEPEC(r.destino.cUF, chave, detalhe, agora);
    } else if (!base_.CTeExiste(chave)) {
      Rejeitar(csCTeNaoConsta);
    }
    ConferirSituacao(chave, tpEvento, autor, detalhe);
    // An EPEC is answered with the "registered without link" status, since its CT-e does not exist
    // yet.
    ret.cStat = epec ? csEventoRegistradoSemVinculo : csEventoRegistrado;
    ret.xMotivo = MotivoDoCodigo(ret.cStat);
    ret.chCTe = chave;
    ret.tpEvento = tpEvento;
    ret.xEvento = tipo->second.xEvento;
    ret.nSeqEvento = std::to_string(nSeq);
    ret.dhRegEvento = DataHoraSefaz(agora);
    // The protocol is numbered with the key's state prefix and the current year.
    ret.nProt = base_.NovoProtocolo(chave.substr(0, 2), 1900 + hoje.tm_year);
    // Registered by the SVC: its protocol says so (7 SVC-RS, 8 SVC-SP).
    if (epec) ret.nProt.replace(0, 1, TpEmisDaSvc(chave.substr(0, 2)));
    const std::string retEvento = XmlRetEventoCTe(ret);
    // The stored text is the processed event, which later queries, duplicate checks and
    // ConferirSituacao read back.
    base_.GravarEvento(chave, tpEvento, nSeq, XmlProcEventoCTe(texto, retEvento));
    return retEvento;
  } catch (const Rejeicao& j) {
    RetornoEvento rejeicao;
    rejeicao.tpAmb = ret.tpAmb;
    rejeicao.cOrgao = ret.cOrgao;
    rejeicao.cStat = j.cStat;
    rejeicao.xMotivo = j.xMotivo;
    // What the request names, when it has the layout's form.
    const std::string chave = TextoDoFilho(inf, "chCTe");
    const std::string tipo = TextoDoFilho(inf, "tpEvento");
    const std::string seq = TextoDoFilho(inf, "nSeqEvento");
    // A rejection echoes only fields of layout form; for example, nSeqEvento "01" (leading zero)
    // and "100" (three digits) are both left out.
    if (chave.size() == 44 && TodosOsDigitos(chave)) rejeicao.chCTe = chave;
    if (tipo.size() == 6 && TodosOsDigitos(tipo)) rejeicao.tpEvento = tipo;
    if (!seq.empty() && seq.size() <= 2 && TodosOsDigitos(seq) && seq[0] != '0')
      rejeicao.nSeqEvento = seq;
    return XmlRetEventoCTe(rejeicao);
  }
}

}  // namespace zv::sim
