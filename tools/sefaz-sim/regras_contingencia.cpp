// The rules of the contingency authorities (SVC-RS, SVC-SP) and of an authority that is down.
#include <ctime>

#include "autorizador.h"
#include "contingencia.h"
#include "documento_xml.h"
#include "rejeicao.h"
#include "respostas.h"

namespace zv::sim {

namespace {

constexpr int kSvcEmOperacao = 113;
constexpr int kSvcDesabilitada = 114;
constexpr int kUfNaoAtendidaSvc = 513;
constexpr int kTpEmisSoNaSvc = 515;
constexpr int kTpEmisIncompativelSvc = 516;
constexpr int kSvcSoNormal = 517;
constexpr int kEventoNaoAceitoNaSvc = 530;
constexpr int kDuplicidadeOutraChave = 539;
constexpr int kContingenciaSoFsda = 586;

// This carries a literal xMotivo instead of looking one up by code.
[[noreturn]] void Recusar(int cStat, const std::string& xMotivo) {
  throw Rejeicao{cStat, xMotivo};
}

// "7" gives RS, and every other value, "8" included, gives SP.
std::string Svc(const std::string& tpEmis) {
  return tpEmis == "7" ? "RS" : "SP";
}

bool EmissaoSvc(const std::string& tpEmis) {
  return tpEmis == "7" || tpEmis == "8";
}

// UF, issuer, model, series and number of a key: the number whatever the form of emission.
std::string ChaveNatural(const std::string& chave) {
  // This drops characters 2 to 5 and everything from index 34 on. A 44-character key gives 2 + 28
  // = 30 characters, so keys that differ only in tpEmis (index 34) or after it match.
  return chave.substr(0, 2) + chave.substr(6, 28);
}

// The key must be exactly 44 upper-case letters or digits. Callers rely on this before reading
// fixed positions such as index 34.
bool ChaveDeCTe(const std::string& chave) {
  if (chave.size() != 44) return false;
  for (char c : chave)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

}  // namespace

// Returns true only after filling cStat and xMotivo. False leaves the caller's ordinary status
// answer.
bool Autorizador::StatusDeContingencia(const std::string& autoridade, const std::string& cUF,
                                       int& cStat, std::string& xMotivo) {
  if (!contingencia_) return false;
  // While the state is up and its SVC off, every address answers as it always did (107).
  const bool emContingencia = contingencia_->ForaDoAr(cUF) || contingencia_->SvcAtiva(cUF);
  // An authority serving as this UF's SVC answers kSvcEmOperacao while the SVC is active and
  // kSvcDesabilitada while only the state is down.
  if (emContingencia && contingencia_->AtendeComoSvc(autoridade, cUF)) {
    const std::string svc = Svc(TpEmisDaSvc(cUF));
    if (contingencia_->SvcAtiva(cUF)) {
      // The forecast end is always now plus 24 hours, in UTC, written as day/month/two-digit year
      // and hour:minute.
      const std::time_t fim = std::time(nullptr) + 24 * 3600;
      std::tm t{};
      gmtime_r(&fim, &t);
      char quando[32];
      std::strftime(quando, sizeof quando, "%d/%m/%y, às %H:%M", &t);
      cStat = kSvcEmOperacao;
      xMotivo = std::string("Serviço SVC em operação. Desativação prevista para a UF em ") +
                quando + " horas";
    } else {
      cStat = kSvcDesabilitada;
      xMotivo = "SVC-" + svc + " desabilitada pela SEFAZ de Origem";
    }
    return true;
  }
  // The state's own authority, when marked down, reports csParalisadoMomentaneamente with its
  // table text.
  if (autoridade == AutoridadeDoEstado(cUF) && contingencia_->ForaDoAr(cUF)) {
    cStat = csParalisadoMomentaneamente;
    xMotivo = MotivoDoCodigo(cStat);
    return true;
  }
  return false;
}

// Returns the tpEmis to record: "1" for any non-SVC emission, otherwise the SVC tpEmis itself.
std::string Autorizador::ConferirRecepcaoContingencia(const std::string& autoridade,
                                                      const std::string& cUF,
                                                      const std::string& tpEmis, xmlNodePtr ide) {
  const bool contingenciaInformada =
      !TextoDoFilho(ide, "dhCont").empty() || !TextoDoFilho(ide, "xJust").empty();
  if (!EmissaoSvc(tpEmis)) {
    // When the state's own authority is down it gives no answer at all, before any other
    // rejection.
    if (contingencia_ && autoridade == AutoridadeDoEstado(cUF) && contingencia_->ForaDoAr(cUF))
      throw SemResposta{};
    // dhCont or xJust is allowed only with tpEmis "5".
    if (tpEmis != "5" && contingenciaInformada)
      Recusar(kContingenciaSoFsda,
              "Rejeição: Data e Justificativa de entrada em contingência não devem ser "
              "informadas para tipo de emissão diferente de FS-DA.");
    return "1";
  }
  // The checks run in a fixed order, so a document with several faults gets only the first. The
  // order is wrong authority (kTpEmisSoNaSvc at the state's own address, kUfNaoAtendidaSvc
  // elsewhere), then mismatched tpEmis, SVC inactive, tpCTe other than "0", and finally the
  // contingency fields.
  const bool svcDoEstado = autoridade == AutoridadeDaSvc(TpEmisDaSvc(cUF));
  if (!svcDoEstado) {
    if (autoridade == AutoridadeDoEstado(cUF))
      Recusar(kTpEmisSoNaSvc, "Rejeição: O tpEmis informado só é válido na contingência SVC");
    Recusar(kUfNaoAtendidaSvc, "Rejeição: UF nao atendida pela SVC-" + Svc(tpEmis));
  }
  const std::string svc = Svc(TpEmisDaSvc(cUF));
  if (tpEmis != TpEmisDaSvc(cUF))
    Recusar(kTpEmisIncompativelSvc, "Rejeição: O tpEmis informado é incompatível com SVC-" + svc);
  if (!contingencia_ || !contingencia_->SvcAtiva(cUF))
    Recusar(kSvcDesabilitada, "SVC-" + svc + " desabilitada pela SEFAZ de Origem");
  if (TextoDoFilho(ide, "tpCTe") != "0")
    Recusar(kSvcSoNormal, "Rejeição: CTe informado em SVC deve ser Normal");
  if (contingenciaInformada)
    Recusar(kContingenciaSoFsda,
            "Rejeição: Data e Justificativa de entrada em contingência não devem ser informadas "
            "para tipo de emissão diferente de FS-DA.");
  return tpEmis;
}

// Scans every key in the base, so the cost grows with the stored records. The first other stored
// CT-e with the same natural key causes the rejection, quoting its protocol number and receipt
// time.
void Autorizador::ConferirNumeroNaSvc(const std::string& chave) const {
  const std::string natural = ChaveNatural(chave);
  for (const std::string& outra : base_.Chaves()) {
    if (outra == chave || !ChaveDeCTe(outra) || ChaveNatural(outra) != natural ||
        !base_.CTeExiste(outra))
      continue;
    Protocolo anterior;
    LerProtocolo(base_.LerProtCTe(outra), anterior);
    Recusar(kDuplicidadeOutraChave,
            "Rejeição: Duplicidade de CTe, com diferença na Chave de Acesso [chCTe:" + outra +
                "][nProt:" + anterior.nProt + "][dhAut: " + anterior.dhRecbto + "]");
  }
}

void Autorizador::ConferirForaDoAr(const std::string& autoridade, const std::string& chave,
                                   const std::string& tpEvento) {
  // Does nothing without a Contingencia or for a text that is not a CT-e key. The UF is the key's
  // first two characters and tpEmis is its character at index 34.
  if (!contingencia_ || !ChaveDeCTe(chave)) return;
  const std::string cUF = chave.substr(0, 2);
  const std::string tpEmis = chave.substr(34, 1);
  const bool epec = tpEvento == "110113";
  // The "110113" event goes to the SVC branch whatever the key's tpEmis, and the tpEmis match is
  // skipped for it.
  if (contingencia_->AtendeComoSvc(autoridade, cUF) && (EmissaoSvc(tpEmis) || epec)) {
    // The SVC keeps answering for its own CT-e, whether active or not.
    if (!epec && tpEmis != TpEmisDaSvc(cUF))
      Recusar(kTpEmisIncompativelSvc,
              "Rejeição: O tpEmis informado é incompatível com SVC-" + Svc(TpEmisDaSvc(cUF)));
    // An empty tpEvento passes, and among events only the three codes listed are accepted.
    if (!tpEvento.empty() && tpEvento != "110111" && tpEvento != "110113" && tpEvento != "240160")
      Recusar(kEventoNaoAceitoNaSvc,
              "Rejeição: Se ambiente SVC, rejeitar eventos diferentes de EPEC, Liberação EPEC e "
              "Cancelamento");
    return;
  }
  // Otherwise only the state's own authority, marked down, stays silent. Every other case returns
  // normally.
  if (autoridade == AutoridadeDoEstado(cUF) && contingencia_->ForaDoAr(cUF)) throw SemResposta{};
}

}  // namespace zv::sim
