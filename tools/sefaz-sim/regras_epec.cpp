// The rules of the prior event of a CT-e issued in contingency (EPEC, 110113) at the SVC, and of
// the state's authority when the CT-e of an EPEC (tpEmis 4) arrives, as the general manual (6.1,
// 11.3.4) and the layout's rules G184-G192, G215-G217 word them.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cmath>
#include <ctime>
#include <memory>

#include "autorizador.h"
#include "contingencia.h"
#include "datas.h"
#include "documento_xml.h"
#include "eventos_registrados.h"
#include "platform/base64.h"
#include "platform/texto.h"
#include "rejeicao.h"
#include "respostas.h"

namespace zv::sim {

namespace {

// Every lookup in the base uses this event type with sequence 1, so only the first EPEC of a key
// counts.
constexpr const char* kEPEC = "110113";
// 168 hours in seconds (604800). ConferirEPEC refuses only when more than this has passed, so an
// EPEC exactly 168 h old still passes.
constexpr std::time_t kPrazoEPEC = 168 * 3600;

[[noreturn]] void Recusar(int cStat, const std::string& xMotivo) {
  throw Rejeicao{cStat, xMotivo};
}

// Drops characters 2-5, the year and month that ConferirEPEC reads, and everything from 34 on,
// where tpEmis sits. Keys of the same number issued in another month or emission type therefore
// compare equal. A key shorter than 6 characters makes substr throw std::out_of_range.
std::string ChaveNatural(const std::string& chave) {
  return chave.substr(0, 2) + chave.substr(6, 28);
}

// Values compared to the cent.
long long Centavos(const std::string& valor) {
  // Empty counts as 0, and text std::stod cannot read gives -1. "10.5" becomes 1050, so "10.5" and
  // "10.50" compare equal.
  try {
    return std::llround(std::stod(valor.empty() ? "0" : valor) * 100);
  } catch (const std::exception&) {
    return -1;
  }
}

// What a CT-e says that its EPEC must have said.
struct DadosEPEC {
  // Filled from both sides by DoEvento and DoCTe so ConferirContraOEPEC can compare them field by
  // field. documento holds CNPJ and CPF joined, so whichever is present gets compared.
  std::string vICMS, vICMSST, vTPrest, vCarga, toma, documento, IE, modal, UFIni, UFFim, dhEmi;
};

DadosEPEC DoEvento(xmlNodePtr ev) {
  DadosEPEC d;
  d.vICMS = TextoDoFilho(ev, "vICMS");
  d.vICMSST = TextoDoFilho(ev, "vICMSST");
  d.vTPrest = TextoDoFilho(ev, "vTPrest");
  d.vCarga = TextoDoFilho(ev, "vCarga");
  xmlNodePtr toma4 = Filho(ev, "toma4");
  d.toma = TextoDoFilho(toma4, "toma");
  d.documento = TextoDoFilho(toma4, "CNPJ") + TextoDoFilho(toma4, "CPF");
  d.IE = TextoDoFilho(toma4, "IE");
  d.modal = TextoDoFilho(ev, "modal");
  d.UFIni = TextoDoFilho(ev, "UFIni");
  d.UFFim = TextoDoFilho(ev, "UFFim");
  d.dhEmi = TextoDoFilho(ev, "dhEmi");
  return d;
}

DadosEPEC DoCTe(xmlNodePtr infCte) {
  DadosEPEC d;
  xmlNodePtr ide = Filho(infCte, "ide");
  // The ICMS of the tax situation: vICMS, or the one due to another state; the retained ICMS of
  // the tax substitution.
  xmlNodePtr icms = Filho(Filho(infCte, "imp"), "ICMS");
  // The tax situation is whichever element comes first inside ICMS; its name is not checked.
  xmlNodePtr situacao = PrimeiroFilhoElemento(icms);
  d.vICMS = TextoDoFilho(situacao, "vICMS");
  if (d.vICMS.empty()) d.vICMS = TextoDoFilho(situacao, "vICMSOutraUF");
  d.vICMSST = TextoDoFilho(situacao, "vICMSSTRet");
  d.vTPrest = TextoDoFilho(Filho(infCte, "vPrest"), "vTPrest");
  d.vCarga = TextoDoFilho(Filho(Filho(infCte, "infCTeNorm"), "infCarga"), "vCarga");
  xmlNodePtr toma3 = Filho(ide, "toma3");
  xmlNodePtr toma4 = Filho(ide, "toma4");
  d.toma = TextoDoFilho(toma3 ? toma3 : toma4, "toma");
  // Indexed by the toma digit: "0" takes rem, "1" exped, "2" receb, "3" dest. "4" takes toma4
  // itself, and any other value leaves no taker group.
  static const char* const kPapeis[] = {"rem", "exped", "receb", "dest"};
  xmlNodePtr tomador = d.toma == "4" ? toma4
                       : (d.toma.size() == 1 && d.toma[0] >= '0' && d.toma[0] <= '3')
                           ? Filho(infCte, kPapeis[d.toma[0] - '0'])
                           : nullptr;
  d.documento = TextoDoFilho(tomador, "CNPJ") + TextoDoFilho(tomador, "CPF");
  d.IE = TextoDoFilho(tomador, "IE");
  d.modal = TextoDoFilho(ide, "modal");
  d.UFIni = TextoDoFilho(ide, "UFIni");
  d.UFFim = TextoDoFilho(ide, "UFFim");
  d.dhEmi = TextoDoFilho(ide, "dhEmi");
  return d;
}

// The "sign" parameter of the QR code: the key signed RSA-SHA1 by the certificate that signs
// the CT-e (the one in its signature's KeyInfo).
bool AssinaturaDoQRCodeConfere(const std::string& chave, const std::string& sign,
                               const std::string& certificadoBase64) {
  const std::string der = DecodificarBase64(certificadoBase64);
  const std::string assinatura = DecodificarBase64(sign);
  if (der.empty() || assinatura.empty()) return false;
  // d2i_X509 advances the pointer it is given, hence the copy p instead of der.data().
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
  std::unique_ptr<X509, decltype(&X509_free)> x509(
      d2i_X509(nullptr, &p, static_cast<long>(der.size())), X509_free);
  if (!x509) return false;
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> chavePublica(X509_get_pubkey(x509.get()),
                                                                   EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // The SHA-1 digest is taken over the key text itself. The result is true only when the
  // certificate parses, yields a public key and the signature verifies.
  return chavePublica && ctx &&
         EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha1(), nullptr, chavePublica.get()) == 1 &&
         EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(assinatura.data()),
                          assinatura.size(), reinterpret_cast<const unsigned char*>(chave.data()),
                          chave.size()) == 1;
}

}  // namespace

// Returns the first 44-character key, in base_.Chaves() order, that has the same natural key and
// an EPEC at sequence 1, or an empty string when there is none.
std::string Autorizador::EPECDaChaveNatural(const std::string& chave) const {
  const std::string natural = ChaveNatural(chave);
  for (const std::string& outra : base_.Chaves())
    if (outra.size() == 44 && ChaveNatural(outra) == natural && base_.EventoExiste(outra, kEPEC, 1))
      return outra;
  return {};
}

// Runs at the SVC on an incoming EPEC. The SVC must serve this authority and state, the key must
// be tpEmis 4 from the current month or later, dhEmi is checked against now, and no CT-e may exist
// under the same natural key. The issuer must also have no EPEC older than 168 h without a CT-e.
void Autorizador::ConferirEPEC(const std::string& autoridade, const std::string& chave,
                               xmlNodePtr detalhe, std::time_t agora) const {
  const std::string cUF = chave.substr(0, 2);
  if (!contingencia_ || !contingencia_->AtendeComoSvc(autoridade, cUF))
    Recusar(653, "Rejeição: Tipo de evento não é permitido em ambiente de autorização Normal");
  // chave[34] is read without a length check, so the key must have at least 35 characters.
  if (chave[34] != '4') Recusar(680, "Rejeição: Tipo de Emissão diferente de EPEC");
  std::tm hoje{};
  localtime_r(&agora, &hoje);
  // YYMM of now in local time. Example: tm_year 125 and tm_mon 2 give 25*100 + 3 = 2503, so a key
  // whose characters 2-5 read 2502 is refused with 695, while 2503 or later passes.
  const int mesDoEvento = (hoje.tm_year % 100) * 100 + hoje.tm_mon + 1;
  if (std::stoi(chave.substr(2, 4)) < mesDoEvento)
    Recusar(695, "Rejeição: CTe com emissão anterior ao evento prévio (EPEC)");
  if (PosteriorA(TextoDoFilho(detalhe, "dhEmi"), agora)) Rejeitar(csEmissaoPosterior);
  const std::string natural = ChaveNatural(chave);
  const std::string emitente = chave.substr(6, 14);
  for (const std::string& outra : base_.Chaves()) {
    if (outra.size() != 44) continue;
    // Also matches the key itself when its CT-e is already stored.
    if (ChaveNatural(outra) == natural && base_.CTeExiste(outra))
      Recusar(638, "Rejeição: Já existe CTe autorizado com esta numeração");
    // An EPEC of the issuer that never became a CT-e at the state's authority within 168 hours.
    if (outra.substr(6, 14) != emitente || base_.CTeExiste(outra) ||
        !base_.EventoExiste(outra, kEPEC, 1))
      continue;
    RetornoEvento anterior;
    LerRetornoEvento(base_.LerEvento(outra, kEPEC, 1), anterior);
    // An unparsable dhRegEvento leaves registrado empty, and that EPEC is not counted.
    const std::optional<std::time_t> registrado = InstanteDe(anterior.dhRegEvento);
    // Example: an EPEC registered at t and checked at t + 604801 is 1 s past kPrazoEPEC and is
    // refused with 639, naming that key.
    if (registrado && agora - *registrado > kPrazoEPEC)
      Recusar(639,
              "Rejeição: Existe EPEC emitido há mais de 7 dias (168h) sem a emissão do CTe no "
              "ambiente normal de autorização [chCTe:" +
                  outra + "]");
  }
}

// Runs at the state's authority on a CT-e. For tpEmis other than 4 and 5, the QR code must carry
// no sign and no EPEC may exist under the natural key. For 4, the CT-e is first matched against
// its EPEC. For both 4 and 5, sign must be present and verify against certificadoBase64.
void Autorizador::ConferirCTeDoEPEC(const std::string& chave, xmlNodePtr infCte,
                                    const std::string& certificadoBase64) const {
  xmlNodePtr ide = Filho(infCte, "ide");
  const std::string tpEmis = TextoDoFilho(ide, "tpEmis");
  const std::string qrCode = TextoDoFilho(Filho(infCte->parent, "infCTeSupl"), "qrCodCTe");
  const std::size_t sign = qrCode.find("&sign=");
  if (tpEmis != "4" && tpEmis != "5") {
    if (sign != std::string::npos)
      Recusar(854,
              "Rejeição: Parâmetro sign não deve ser informado no QR Code para emissão Normal");
    // An EPEC under any key with the same natural key, not only this exact key, forces 640.
    const std::string epec = EPECDaChaveNatural(chave);
    if (!epec.empty())
      Recusar(640, "Rejeição: Tipo de emissão do CTe difere de EPEC com EPEC autorizado na " +
                       NomeDaSvc(TpEmisDaSvc(chave.substr(0, 2))) +
                       " para este documento. [chCTe:" + epec + "]");
    return;
  }
  // Runs before the QR checks, so an EPEC mismatch (720 to 756) is reported ahead of 853 or 855.
  if (tpEmis == "4") ConferirContraOEPEC(chave, infCte);
  if (sign == std::string::npos)
    Recusar(853, "Rejeição: Parâmetro sign não informado no QR Code para emissão em contingência");
  // Everything after the 6 characters of "&sign=" up to the end of the QR text is taken as the
  // signature, so sign has to be the last parameter.
  if (!AssinaturaDoQRCodeConfere(chave, qrCode.substr(sign + 6), certificadoBase64))
    Recusar(855, "Rejeição: Assinatura do QR-Code difere do calculado");
}

// Checks in order 720, 641, 642-645, 697 and 756 against the EPEC stored under this exact key at
// sequence 1.
void Autorizador::ConferirContraOEPEC(const std::string& chave, xmlNodePtr infCte) const {
  xmlNodePtr ide = Filho(infCte, "ide");
  if (TextoDoFilho(ide, "tpCTe") != "0") Recusar(720, "Rejeição: CTe EPEC deve ser do tipo Normal");
  if (!base_.EventoExiste(chave, kEPEC, 1))
    Recusar(641,
            "Rejeição: O evento prévio deste CTe não foi autorizado na SVC ou ainda não foi "
            "sincronizado. [OBS: Em caso de atraso na sincronização, favor aguardar alguns "
            "instantes para nova tentativa de transmissão]");
  const std::string procEvento = base_.LerEvento(chave, kEPEC, 1);
  const DocumentoXml evento = LerXml(procEvento);
  const DadosEPEC e = DoEvento(Descendente(Raiz(evento), "evEPECCTe"));
  const DadosEPEC c = DoCTe(infCte);
  // Values are compared to the cent, not as text: "100" and "100.00" both give 10000 and match.
  if (Centavos(e.vICMS) != Centavos(c.vICMS) || Centavos(e.vICMSST) != Centavos(c.vICMSST) ||
      Centavos(e.vTPrest) != Centavos(c.vTPrest) || Centavos(e.vCarga) != Centavos(c.vCarga))
    Recusar(642,
            "Rejeição: Os valores de ICMS, ICMS ST, Prestação e Total da Carga do CTe devem ser "
            "iguais aos informados no EPEC.");
  if (e.toma != c.toma || e.documento != c.documento || e.IE != c.IE)
    Recusar(643,
            "Rejeição: As informações do tomador de serviço do CTe devem ser iguais as informadas "
            "no EPEC");
  if (e.modal != c.modal)
    Recusar(644, "Rejeição: A informação do modal do CTe deve ser igual a informada no EPEC");
  if (e.UFIni != c.UFIni || e.UFFim != c.UFFim)
    Recusar(645,
            "Rejeição: A UF de início e fim de prestação do CTe devem ser iguais as informadas no "
            "EPEC.");
  RetornoEvento registro;
  LerRetornoEvento(procEvento, registro);
  const std::optional<std::time_t> emissao = InstanteDe(c.dhEmi);
  const std::optional<std::time_t> autorizacao = InstanteDe(registro.dhRegEvento);
  // Skipped when either instant cannot be read. Otherwise an issue later than registration plus
  // kToleranciaRelogio is refused.
  if (emissao && autorizacao && *emissao > *autorizacao + kToleranciaRelogio)
    Recusar(697, "Rejeição: CTe com emissão anterior ao evento prévio (EPEC)");
  // Compares optional instants rather than text, so the two match when both read to the same
  // instant, or when neither can be read.
  if (InstanteDe(e.dhEmi) != emissao)
    Recusar(756, "Rejeição: Data de emissão do CTe deve ser igual à data de emissão da EPEC");
}

}  // namespace zv::sim
