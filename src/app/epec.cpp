/*
 * Reads the EPEC detail out of a signed CT-e and registers that event at the SVC. DetalheEPEC
 * parses the CT-e in its namespace and copies the tax values, the totals, the taker found by its
 * role code, and the fields of ide. RegistrarEPEC builds that detail and points the web services
 * at the key's state. It switches the emission form to `svc` only for the call to RegistrarEvento,
 * then puts the earlier form back. EPECRespondido then inspects the event call that this left on
 * the component.
 */
#include "app/epec.h"

#include "app/evento_comum.h"
#include "platform/erro.h"
#include "webservices/namespaces_fiscais.h"
#include "webservices/resposta_xml.h"

namespace zv {

namespace {

// The taker's group by its role: 0 sender, 1 dispatcher, 2 receiver, 3 recipient; 4 is the
// toma4 group itself.
struct TPapelTomador {
  // Name of the taker's group under infCte, and the name of that group's address child.
  const char* grupo;
  const char* endereco;
};
constexpr TPapelTomador kPapeis[] = {
    {"rem", "enderReme"}, {"exped", "enderExped"}, {"receb", "enderReceb"}, {"dest", "enderDest"}};

// The text of `nome` under `pai`, with "0.00" standing in when it is empty, so a missing total
// still yields a number.
std::string Valor(const TRespostaXml& xml, TNoXml pai, std::string_view nome) {
  const std::string valor = xml.Texto(pai, nome);
  return valor.empty() ? "0.00" : valor;
}

}  // namespace

std::unique_ptr<TDetEventoEPEC> DetalheEPEC(const std::string& cteAssinado,
                                            const std::string& justificativa) {
  TRespostaXml xml(kNamespaceCTe);
  if (!xml.Abrir(cteAssinado)) throw Erro("CT-e assinado ilegível para o EPEC: " + xml.Motivo());
  const TNoXml inf = xml.Grupo("infCte");
  const TNoXml ide = xml.Filho(inf, "ide");
  if (!ide) throw Erro("CT-e assinado sem o grupo ide: EPEC não gerado");
  auto epec = std::make_unique<TDetEventoEPEC>();
  epec->xJust = justificativa;

  // The ICMS of the CT-e's tax situation: its own, or the one due to another state.
  const TNoXml icms = xml.Filho(xml.Filho(inf, "imp"), "ICMS");
  std::string vICMS, vICMSST;
  // Each element child of ICMS is one tax situation, and text nodes are skipped. The first
  // non-empty value wins, so vICMSOutraUF is taken only when no earlier situation had vICMS.
  for (TNoXml situacao = icms ? icms->children : nullptr; situacao; situacao = situacao->next) {
    if (situacao->type != XML_ELEMENT_NODE) continue;
    if (vICMS.empty()) vICMS = xml.Texto(situacao, "vICMS");
    if (vICMS.empty()) vICMS = xml.Texto(situacao, "vICMSOutraUF");
    if (vICMSST.empty()) vICMSST = xml.Texto(situacao, "vICMSSTRet");
  }
  // vICMS falls back to "0.00" while vICMSST stays empty when there is no retained ICMS.
  epec->vICMS = vICMS.empty() ? "0.00" : vICMS;
  epec->vICMSST = vICMSST;
  epec->vTPrest = Valor(xml, xml.Filho(inf, "vPrest"), "vTPrest");
  epec->vCarga = Valor(xml, xml.Filho(xml.Filho(inf, "infCTeNorm"), "infCarga"), "vCarga");

  const TNoXml toma3 = xml.Filho(ide, "toma3");
  const TNoXml toma4 = xml.Filho(ide, "toma4");
  // toma3 is read before toma4, so a CT-e carrying both gives the role of toma3.
  epec->toma = xml.Texto(toma3 ? toma3 : toma4, "toma");
  TNoXml tomador = nullptr;
  std::string endereco;
  if (epec->toma == "4") {
    tomador = toma4;
    endereco = "enderToma";
  } else if (epec->toma.size() == 1 && epec->toma[0] >= '0' && epec->toma[0] <= '3') {
    const TPapelTomador& papel = kPapeis[epec->toma[0] - '0'];
    tomador = xml.Filho(inf, papel.grupo);
    endereco = papel.endereco;
  }
  if (!tomador) throw Erro("CT-e sem o tomador do serviço: EPEC não gerado");
  epec->tomaUF = xml.Texto(xml.Filho(tomador, endereco), "UF");
  epec->tomaCNPJ = xml.Texto(tomador, "CNPJ");
  // A CPF is read only when the taker has no CNPJ.
  if (epec->tomaCNPJ.empty()) epec->tomaCPF = xml.Texto(tomador, "CPF");
  epec->tomaIE = xml.Texto(tomador, "IE");

  epec->modal = xml.Texto(ide, "modal");
  epec->UFIni = xml.Texto(ide, "UFIni");
  epec->UFFim = xml.Texto(ide, "UFFim");
  epec->tpCTe = xml.Texto(ide, "tpCTe");
  epec->dhEmi = xml.Texto(ide, "dhEmi");
  return epec;
}

std::unique_ptr<TEventoRegistrado> RegistrarEPEC(TExecucao& ex, const std::string& chave,
                                                 const std::string& cteAssinado,
                                                 TpcnTipoEmissao svc, std::string& mensagem,
                                                 TResultado& linha) {
  std::unique_ptr<TDetEventoEPEC> detalhe = DetalheEPEC(cteAssinado, ex.Contingencia.Justificativa);
  // The EPEC is taken by the SVC only (the state's authority refuses it, 653).
  DirecionarAoAutorizadorDaChave(ex, chave);
  TGeralConf& geral = ex.componente->Configuracoes.Geral;
  const TpcnTipoEmissao anterior = geral.FormaEmissao();
  // The emission form is shared configuration. The earlier form is restored on both the normal and
  // the throwing path, so later work keeps the configured form.
  geral.SetFormaEmissao(svc);
  std::unique_ptr<TEventoRegistrado> registrado;
  try {
    registrado = RegistrarEvento(ex, chave, 1, std::move(detalhe), "", mensagem, linha);
  } catch (...) {
    geral.SetFormaEmissao(anterior);
    throw;
  }
  geral.SetFormaEmissao(anterior);
  return registrado;
}

// A cStat of 0 means no answer came. A missing call or return also counts as unanswered.
bool EPECRespondido(const TExecucao& ex) {
  const auto& chamada = ex.componente->WebServices->EnvEvento;
  return chamada && chamada->EventoRetorno && chamada->EventoRetorno->cStat != 0;
}

}  // namespace zv
