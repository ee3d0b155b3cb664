// The writer's run: access key, root groups, identification and payer, the groups chosen by the
// CT-e type, the QR-code group and the Signature element.
#include "document/cte_escritor.h"

#include "document/auxiliar.h"
#include "document/chave_acesso.h"
#include "platform/erro.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"

namespace zv {

namespace {

// The namespace and layout version are written into the CTe and infCte start tags by GerarXml.
constexpr std::string_view kNamespaceCTe = "http://www.portalfiscal.inf.br/cte";
constexpr std::string_view kVersaoCTe = "4.00";
// Alert text and field description shared by the validity checks and the three municipality fields
// in GerarIde.
constexpr std::string_view kConteudoInvalido = "Conteúdo inválido";
constexpr std::string_view kDescMunicipioIde = "Código do Município onde o CT-e está sendo emitido";

// The model text as a number, or 0 when it cannot be read; both the key and the mod field use it.
int ModeloComoInteiro(const std::string& modelo) {
  return TextoParaInteiroDef(modelo, 0);
}

// The payer's address in the shape of the others (its house number is xNum).
TEndereco EnderecoDoTomador(const TEnderToma& t) {
  // Copies field by field so the payer goes through the same address writer as the other parties.
  TEndereco e;
  e.xLgr = t.xLgr;
  e.nro = t.xNum;
  e.xCpl = t.xCpl;
  e.xBairro = t.xBairro;
  e.cMun = t.cMun;
  e.xMun = t.xMun;
  e.CEP = t.CEP;
  e.UF = t.UF;
  e.cPais = t.cPais;
  e.xPais = t.xPais;
  return e;
}

}  // namespace

TCTeW::TCTeW(TCTe& cte) : CTe(cte) {
  // A payment carries its number in attributes: its start tag stays out of the alert path.
  Gerador.DefinirTagsIgnoradas("|?xml version|CTe xmlns|infCTe versao|obsCont|obsFisco|pgto nPag|");
}

bool TCTeW::GerarXml(bool conferirDV) {
  // The key comes first: the infCte Id attribute, cCT in ide and the QR code all read infCTe.ID.
  GerarChave(conferirDV);

  // Output left by an earlier run is cleared before any group is written.
  Gerador.LayoutArquivoTXT.clear();
  Gerador.ArquivoFormatoXML.clear();
  Gerador.ArquivoFormatoTXT.clear();

  Gerador.GravarGrupo("CTe xmlns=\"" + std::string(kNamespaceCTe) + "\"");
  Gerador.GravarGrupo("infCte versao=\"" + std::string(kVersaoCTe) + "\" Id=\"" + CTe.infCTe.ID +
                      "\"");
  GerarIde();
  GerarCompl();
  GerarEmit();
  GerarRem();
  GerarExped();
  GerarReceb();
  GerarDest();
  GerarVPrest();
  GerarImp();
  GerarPgtoVinc();
  // One content group by type: complement, annulment, or infCTeNorm for normal and substitute; any
  // other tpCTe writes none.
  switch (CTe.Ide.tpCTe) {
    case tcComplemento:
      GerarInfCteComp();
      break;
    case tcAnulacao:
      GerarInfCteAnu();
      break;
    case tcNormal:
    case tcSubstituto:
      GerarInfCTeNorm();
      break;
  }
  GerarAutXML();
  GerarRespTecSolicPAA();
  // infCTeSupl and the Signature follow the closed infCte, still inside CTe.
  Gerador.GravarGrupo("/infCte");
  GerarInfCTeSupl();
  GerarAssinaturaDoDocumento();
  Gerador.GravarGrupo("/CTe");
  // True only when no alert was recorded; a cDV mismatch throws instead of returning.
  return Gerador.ListaDeAlertas.empty();
}

// MontarChaveAcesso gives a key with "NFe" in it, which is replaced by "CTe" for the Id; when it
// fails, alert A01 is added and the run goes on.
void TCTeW::GerarChave(bool conferirDV) {
  const TIde& ide = CTe.Ide;
  std::string chave;
  if (!MontarChaveAcesso(chave, ide.cUF, CodigoEmissaoDaChave(ide.tpEmis), CTe.Emit.CNPJ, ide.dhEmi,
                         ide.nCT, ide.serie, ModeloComoInteiro(ide.modelo), ide.cCT))
    Gerador.IncluirAlerta("A01", "infCTe", "Erro ao gerar a chave da NFe!", "Chave da NFe");
  CTe.infCTe.ID = SubstituirTodos(chave, "NFe", "CTe");

  // The informed digit is kept only for comparison: Ide.cDV is always overwritten with the one
  // computed from the key.
  const int informado = CTe.Ide.cDV;
  CTe.Ide.cDV = DVDaChave(CTe.infCTe.ID);
  // Only with conferirDV does a mismatch throw, e.g. informed 3 against computed 7; without it the
  // computed digit silently wins.
  if (conferirDV && informado != CTe.Ide.cDV)
    throw Erro("cDV informado diferente do calculado. Informado: " + std::to_string(informado) +
               ", calculado: " + std::to_string(CTe.Ide.cDV));
}

// Invalid state and municipality codes add an alert after the field, but the value is still
// written.
void TCTeW::GerarIde() {
  TGerador& g = Gerador;
  const TIde& ide = CTe.Ide;
  g.GravarGrupo("ide", "B01");
  g.GravarCampo(tcInteiro, "B02", "cUF", 2, 2, 1, ide.cUF, "Código do UF (Unidade da Federação)");
  if (!ValidarCodigoUF(ide.cUF))
    g.IncluirAlerta("B02", "cUF", kConteudoInvalido, "Código do UF (Unidade da Federação)");
  // cCT is taken back from the built key, not from Ide.cCT, and padded to 8 digits: 1234 gives
  // "00001234".
  g.GravarCampo(tcTexto, "B03", "cCT", 8, 8, 1, CompletarZeros(CodigoDaChave(CTe.infCTe.ID), 8),
                "Número da Nota Fiscal Eletrônica");
  g.GravarCampo(tcInteiro, "B04", "CFOP", 4, 4, 1, ide.CFOP, "CFOP");
  g.GravarCampo(tcTexto, "B05", "natOp", 1, 60, 1, ide.natOp, "Descrição da Natureza da Operação");
  g.GravarCampo(tcInteiro, "B07", "mod", 2, 2, 1, ModeloComoInteiro(ide.modelo),
                "Modelo da Nota Fiscal");
  g.GravarCampo(tcInteiro, "B08", "serie", 1, 3, 1, ide.serie, "Série do Documento Fiscal");
  g.GravarCampo(tcInteiro, "B09", "nCT", 1, 9, 1, ide.nCT, "Número do Documento Fiscal");
  // A time zone set on Ide wins over the CT-e's own, for dhEmi and dhCont alike.
  const std::string& tzd = ide.TZD.empty() ? CTe.TZD : ide.TZD;
  g.GravarCampo(tcDataHora, "B10", "dhEmi", 19, 19, 1, ide.dhEmi, "Data de emissão", tzd);
  g.GravarCampo(tcTexto, "B11", "tpImp", 1, 1, 1, EnumParaCodigo(ide.tpImp),
                "Formato de Impressão do DANFE");
  g.GravarCampo(tcTexto, "B12", "tpEmis", 1, 1, 1, EnumParaCodigo(ide.tpEmis),
                "Forma de Emissão da NF-e");
  g.GravarCampo(tcInteiro, "B13", "cDV", 1, 1, 1, ide.cDV, "Digito Verificador");
  g.GravarCampo(tcTexto, "B14", "tpAmb", 1, 1, 1, EnumParaCodigo(ide.tpAmb),
                "Identificação do Ambiente");
  g.GravarCampo(tcTexto, "B15", "tpCTe", 1, 1, 1, EnumParaCodigo(ide.tpCTe),
                "Tipo do Conhecimento");
  g.GravarCampo(tcTexto, "B15a", "procEmi", 1, 1, 1, EnumParaCodigo(ide.procEmi),
                "Processo de emissão da NF-e");
  g.GravarCampo(tcTexto, "B15b", "verProc", 1, 20, 1, ide.verProc,
                "Versão do Processo de emissão da NF-e");
  g.GravarCampo(tcInteiro, "20", "indGlobalizado", 1, 1, 0, ide.indGlobalizado ? 1 : 0,
                "Indicador de CT-e Globalizado");
  g.GravarCampo(tcInteiro, "B16", "cMunEnv", 7, 7, 1, ide.cMunEnv, kDescMunicipioIde);
  if (!ValidarMunicipio(ide.cMunEnv))
    g.IncluirAlerta("B16", "cMunEnv", kConteudoInvalido, kDescMunicipioIde);
  g.GravarCampo(tcTexto, "B17", "xMunEnv", 1, 60, 1, ide.xMunEnv, "Nome do Município");
  g.GravarCampo(tcTexto, "B18", "UFEnv", 2, 2, 1, ide.UFEnv, "Sigla da UF");
  g.GravarCampo(tcTexto, "B19", "modal", 2, 2, 1, EnumParaCodigo(ide.modal), "Tipo de Modal");
  g.GravarCampo(tcTexto, "B20", "tpServ", 1, 1, 1, EnumParaCodigo(ide.tpServ), "Tipo do Serviço");
  g.GravarCampo(tcInteiro, "B21", "cMunIni", 7, 7, 1, ide.cMunIni, kDescMunicipioIde);
  if (!ValidarMunicipio(ide.cMunIni))
    g.IncluirAlerta("B21", "cMunIni", kConteudoInvalido, kDescMunicipioIde);
  g.GravarCampo(tcTexto, "B22", "xMunIni", 1, 60, 1, ide.xMunIni, "Nome do Município");
  g.GravarCampo(tcTexto, "B23", "UFIni", 2, 2, 1, ide.UFIni, "Sigla da UF");
  g.GravarCampo(tcInteiro, "B24", "cMunFim", 7, 7, 1, ide.cMunFim, kDescMunicipioIde);
  if (!ValidarMunicipio(ide.cMunFim))
    g.IncluirAlerta("B24", "cMunFim", kConteudoInvalido, kDescMunicipioIde);
  g.GravarCampo(tcTexto, "B25", "xMunFim", 1, 60, 1, ide.xMunFim, "Nome do Município");
  g.GravarCampo(tcTexto, "B26", "UFFim", 2, 2, 1, ide.UFFim, "Sigla da UF");
  g.GravarCampo(tcTexto, "B27", "retira", 1, 1, 1, EnumParaCodigo(ide.retira),
                "Recebedor retira na Filial?");
  // Layout 4.00 spells the pickup details with a capital D and R.
  g.GravarCampo(tcTexto, "B27a", "xDetRetira", 1, 160, 0, ide.xdetretira, "Detalhes da Retirada");
  // A document read from a file keeps the indicator it holds; otherwise it follows the payer's
  // registration.
  const int indIEToma = Opcoes.ComoLido && !ide.indIEToma.empty()
                            ? TextoParaInteiroDef(ide.indIEToma, 0)
                            : IndicadorIEToma();
  // 0 means no payer document was found, or the read text was not a number; the element is then
  // left out.
  if (indIEToma != 0)
    g.GravarCampo(tcInteiro, "34", "indIEToma", 1, 1, 1, indIEToma,
                  "Indicador do papel do tomador na prestação do serviço");
  GerarToma();
  // A zero dhCont means no contingency, so dhCont and xJust are both left out.
  if (ide.dhCont != 0) {
    g.GravarCampo(tcDataHora, "B51", "dhCont", 19, 19, 1, ide.dhCont,
                  "Data e Hora da entrada em contingência", tzd);
    g.GravarCampo(tcTexto, "B52", "xJust", 15, 256, 1, ide.xJust,
                  "Justificativa da entrada em contingência");
  }
  // The reform groups close ide, after the payer and contingency fields.
  GerarIdeReforma();
  g.GravarGrupo("/ide");
}

// Computed from the payer's own registration, never taken from Ide.indIEToma.
int TCTeW::IndicadorIEToma() const {
  // toma3's role wins; toma4's is used only when toma3 is unset.
  TpcteTomador papel = CTe.Ide.Toma03.Toma;
  if (papel == tmNull) papel = CTe.Ide.Toma4.toma;
  std::string numero, ie;
  switch (papel) {
    case tmRemetente:
      numero = CTe.Rem.CNPJCPF, ie = CTe.Rem.IE;
      break;
    case tmExpedidor:
      // Without an expedidor or recebedor object the number stays empty and the result is 0.
      if (CTe.Exped) numero = CTe.Exped->CNPJCPF, ie = CTe.Exped->IE;
      break;
    case tmRecebedor:
      if (CTe.Receb) numero = CTe.Receb->CNPJCPF, ie = CTe.Receb->IE;
      break;
    case tmDestinatario:
      numero = CTe.Dest.CNPJCPF, ie = CTe.Dest.IE;
      break;
    case tmOutros:
      numero = CTe.Ide.Toma4.CNPJCPF, ie = CTe.Ide.Toma4.IE;
      break;
    case tmNull:
      break;
  }
  numero = Trim(numero);
  ie = Trim(ie);
  if (numero.empty()) return 0;
  // An 11-character number (a CPF) or no IE gives 9, "ISENTO" gives 2, and any other IE gives 1: a
  // 14-digit CNPJ with IE "ISENTO" gives 2.
  if (Utf8Tamanho(numero) == 11 || ie.empty()) return 9;
  return ie == "ISENTO" ? 2 : 1;
}

void TCTeW::GerarToma() {
  TGerador& g = Gerador;
  const TIde& ide = CTe.Ide;
  // When toma3 is set, nothing of toma4 is written.
  if (ide.Toma03.Toma != tmNull) {
    g.GravarGrupo("toma3", "B28");
    g.GravarCampo(tcTexto, "B29", "toma", 1, 1, 1, EnumParaCodigo(ide.Toma03.Toma),
                  "Tomador do Serviço");
    g.GravarGrupo("/toma3");
    return;
  }
  const TToma4& toma = ide.Toma4;
  // toma4 is skipped when its role is unset or it has neither IE nor name, so a CNPJ alone writes
  // nothing.
  if (toma.toma == tmNull || (Trim(toma.IE).empty() && Trim(toma.xNome).empty())) return;
  g.GravarGrupo("toma4", "B30");
  g.GravarCampo(tcTexto, "B29", "toma", 1, 1, 1, EnumParaCodigo(toma.toma), "Tomador do Serviço");
  g.GravarCNPJCPF("B31", "B32", PaisDoEndereco(toma.EnderToma.cPais, toma.EnderToma.UF),
                  toma.CNPJCPF);
  if (!Trim(toma.IE).empty())
    g.GravarCampo(tcTexto, "B33", "IE", 2, 14, 1, toma.IE, "Inscrição Estadual");
  g.GravarCampo(tcTexto, "B34", "xNome", 1, 60, 1, toma.xNome, "Razão Social ou Nome");
  g.GravarCampo(tcTexto, "B35", "xFant", 1, 60, 0, toma.xFant, "Nome de Fantasia");
  // Only digits are kept: "(11) 3333-4444" becomes "1133334444", within the 10-character maximum.
  g.GravarCampo(tcTexto, "44", "fone", 1, 10, 0, SomenteDigitos(toma.fone), "Telefone");
  // The converted address puts xNum in the nro slot, so the common writer emits enderToma with the
  // B37 to B46 ids.
  GerarEndereco(
      EnderecoDoTomador(toma.EnderToma),
      {"enderToma", "B36", {"B37", "B38", "B39", "B40", "B41", "B42", "B43", "B44", "B45", "B46"}},
      false);
  g.GravarCampo(tcTexto, "B47", "email", 1, 60, 0, toma.email, "Email");
  g.GravarGrupo("/toma4");
}

// Runs after infCte is closed, so qrCodCTe reads the Id that GerarChave just set.
void TCTeW::GerarInfCTeSupl() {
  Gerador.GravarGrupo("infCTeSupl", "405");
  Gerador.GravarCampo(tcTexto, "406", "qrCodCTe", 50, 1000, 0, CTe.qrCodCTe(),
                      "Texto com o QR-Code impresso no DACTE");
  Gerador.GravarGrupo("/infCTeSupl");
}

void TCTeW::GerarAssinaturaDoDocumento() {
  const TSignature& s = CTe.signature;
  // taSempre and taNunca ignore the stored values; the other two need all three filled or all
  // three empty, so a partly filled signature is written under neither.
  const bool completa =
      !s.DigestValue.empty() && !s.SignatureValue.empty() && !s.X509Certificate.empty();
  const bool vazia = s.DigestValue.empty() && s.SignatureValue.empty() && s.X509Certificate.empty();
  bool gerar = false;
  switch (Opcoes.GerarTagAssinatura) {
    case taSempre:
      gerar = true;
      break;
    case taNunca:
      break;
    case taSomenteSeAssinada:
      gerar = completa;
      break;
    case taSomenteParaNaoAssinada:
      gerar = vazia;
      break;
  }
  if (!gerar) return;
  // The URI is refreshed from the current Id, which GerarChave may have just changed.
  CTe.signature.URI = ChaveDoId(CTe.infCTe.ID);
  // The signature keeps its own alert list: a stored certificate is longer than its field.
  TGerador assinatura;
  // Only the indentation option is carried over, so the appended XML matches the main output.
  assinatura.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
  GerarAssinatura(CTe.signature, assinatura);
  // Only the XML is appended; the separate generator's alerts are dropped and never fail GerarXml.
  Gerador.AcrescentarXml(assinatura.ArquivoFormatoXML);
}

// An excess adds an alert, not an error: 990 occurrences pass, 991 raise an alert.
void TCTeW::ConferirMaximo(int quantidade, std::string_view id, std::string_view tag,
                           std::string_view descricao) {
  if (quantidade > 990)
    Gerador.IncluirAlerta(
        id, tag, "Número de ocorrências maior que o máximo permitido - Máximo 990", descricao);
}

}  // namespace zv
