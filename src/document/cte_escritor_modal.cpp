// The writer's road modal, invoicing, substitution and globalisation groups, the complemented and
// annulled CT-e groups and the parties authorised to download the XML.
#include "document/chave_acesso.h"
#include "document/cte_escritor.h"
#include "platform/texto.h"

namespace zv {

namespace {

constexpr std::string_view kVersaoModal = "4.00";
constexpr std::size_t kDigitosRNTRC = 8;

// Digits only, the last eight when longer; the exemption word the layout accepts is kept.
std::string TextoRNTRC(const std::string& rntrc) {
  if (Maiusculas(Trim(rntrc)) == "ISENTO") return "ISENTO";
  std::string digitos = SomenteDigitos(rntrc);
  if (digitos.size() > kDigitosRNTRC) digitos = digitos.substr(digitos.size() - kDigitosRNTRC);
  return digitos;
}

}  // namespace

// Always the road modal, whatever Ide.modal says.
void TCTeW::GerarInfModal() {
  TGerador& g = Gerador;
  const TRodo& rodo = CTe.Rodo;
  g.GravarGrupo("infModal versaoModal=\"" + std::string(kVersaoModal) + "\"");
  g.GravarGrupo("rodo", "O01");
  const std::string rntrc = TextoRNTRC(rodo.RNTRC);
  g.GravarCampo(tcTexto, "O04", "RNTRC", rntrc == "ISENTO" ? 6 : 8, 8, 1, rntrc,
                "Registro Nacional de Transportadores Rodoviários de Carga");
  if (rodo.occ)
    for (const TpcteOCCCollectionItem& occ : *rodo.occ) {
      g.GravarGrupo("occ", "O10");
      g.GravarCampo(tcTexto, "O11", "serie", 1, 3, 0, occ.serie, "Série da OCC");
      g.GravarCampo(tcInteiro, "O12", "nOcc", 1, 6, 1, occ.nOCC, "Número da OCC");
      g.GravarCampo(tcData, "O13", "dEmi", 10, 10, 1, occ.dEmi, "Data de emissão");
      const TEmiOCC& emi = occ.EmiOCC;
      g.GravarGrupo("emiOcc", "O14");
      g.GravarCNPJ("O15", emi.CNPJ, true, 1058);
      g.GravarCampo(tcTexto, "O16", "cInt", 1, 10, 0, emi.cInt, "Código interno do emitente");
      g.GravarCampo(tcTexto, "O20", "IE", 2, 14, 1, SomenteDigitos(emi.IE), "Inscrição Estadual");
      g.GravarCampo(tcTexto, "O21", "UF", 2, 2, 0, emi.UF, "Código do UF (Unidade da Federação)");
      g.GravarCampo(tcTexto, "O22", "fone", 7, 12, 0, SomenteDigitos(emi.fone), "Telefone");
      g.GravarGrupo("/emiOcc");
      g.GravarGrupo("/occ");
    }
  // The toll voucher (valePed) no longer exists in the road modal of layout 4.00; the model keeps
  // it for the TXT import and the reader only.
  g.GravarGrupo("/rodo");
  g.GravarGrupo("/infModal");
}

void TCTeW::GerarCobr() {
  TGerador& g = Gerador;
  const Tdup& dup = CTe.Cobr.dup;
  if (dup.Vazia() && !CTe.Cobr.fat) return;
  g.GravarGrupo("cobr");
  if (CTe.Cobr.fat) GerarFat(*CTe.Cobr.fat);
  for (const TdupCI& d : dup) {
    g.GravarGrupo("dup");
    g.GravarCampo(tcTexto, "337", "nDup", 1, 60, 0, d.nDup, "Número da duplicata");
    g.GravarCampo(tcData, "338", "dVenc", 10, 10, 0, d.dVenc, "Data de vencimento");
    g.GravarCampo(tcDecimal2, "339", "vDup", 1, 15, 0, d.vDup, "Valor da duplicata");
    g.GravarGrupo("/dup");
  }
  g.GravarGrupo("/cobr");
}

void TCTeW::GerarInfCteSub() {
  TGerador& g = Gerador;
  g.GravarGrupo("infCteSub", "K01");
  g.GravarCampo(tcTexto, "155", "chCte", 44, 44, 1, CTe.infCteSub.chCte,
                "Chave de acesso do CT-e a ser substituido (original)");
  // The layout knows the indicator only as "1" (the taker changes); "0" is its absence.
  if (Trim(CTe.infCteSub.indAlteraToma) == "1")
    g.GravarCampo(tcTexto, "376", "indAlteraToma", 1, 1, 0, CTe.infCteSub.indAlteraToma,
                  "Indicador de CTe Alteracao de Tomador");
  g.GravarGrupo("/infCteSub");
}

void TCTeW::GerarInfGlobalizado(const TinfCTeNorm& norm) {
  if (!CTe.Ide.indGlobalizado || Trim(norm.infGlobalizado.xObs).empty()) return;
  Gerador.GravarGrupo("infGlobalizado");
  Gerador.GravarCampo(tcTexto, "387", "xObs", 15, 256, 1, norm.infGlobalizado.xObs,
                      "Preencher com informações adicionais, legislação do regime especial, etc");
  Gerador.GravarGrupo("/infGlobalizado");
}

void TCTeW::GerarInfCteComp() {
  Gerador.GravarGrupo("infCteComp", "U01");
  Gerador.GravarCampo(tcTexto, "U02", "chCTe", 44, 44, 1, NormalizarChave(CTe.infCteComp.Chave),
                      "Chave do CTe");
  Gerador.GravarGrupo("/infCteComp");
  for (const std::string& chave : CTe.infCteComp.outrasChaves) {
    Gerador.GravarGrupo("infCteComp", "U01");
    Gerador.GravarCampo(tcDigitos, "U02", "chCTe", 44, 44, 1, SomenteDigitos(chave),
                        "Chave do CTe");
    Gerador.GravarGrupo("/infCteComp");
  }
}

// Layout 4.00 has no annulment CT-e: the group is still written, and the schema validation then
// rejects the document with its reason.
void TCTeW::GerarInfCteAnu() {
  Gerador.GravarGrupo("infCteAnu", "V01");
  Gerador.GravarCampo(tcTexto, "V02", "chCte", 44, 44, 1, NormalizarChave(CTe.InfCteAnu.chCte),
                      "Chave do CTe");
  Gerador.GravarCampo(tcData, "V03", "dEmi", 10, 10, 1, CTe.InfCteAnu.dEmi, "Data de emissão");
  Gerador.GravarGrupo("/infCteAnu");
}

void TCTeW::GerarAutXML() {
  for (const TautXMLCollectionItem& aut : CTe.autXML) {
    Gerador.GravarGrupo("autXML", "396");
    Gerador.GravarCNPJCPF("397", "398", 1058, aut.CNPJCPF);
    Gerador.GravarGrupo("/autXML");
  }
}

}  // namespace zv
