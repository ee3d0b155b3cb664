// The reader's run: identifier, identification and payer, complementary data, the parties,
// values and taxes, the complemented and annulled CT-e groups, the download authorisations, the
// protocol and the signature values.
#include "document/cte_leitor.h"

#include "platform/erro.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"

namespace zv {

namespace {

// Messages of the Erro raised by LerIdentificador when the Id attribute or either of its quotes is
// not found.
constexpr std::string_view kSemId = "Não encontrei inicio do URI: Id=";
constexpr std::string_view kSemAspasInicial = "Não encontrei inicio do URI: aspas inicial";
constexpr std::string_view kSemAspasFinal = "Não encontrei inicio do URI: aspas final";

}  // namespace

// Keeps a reference to the model, so every Ler method fills the caller's TCTe in place and that
// object must outlive the reader.
TCTeR::TCTeR(TCTe& cte) : CTe(cte) {}

// Texto, Inteiro, Valor and Data are thin wrappers over Leitor.LerCampo, each converting the field
// of the given tag to one type.
std::string TCTeR::Texto(std::string_view tag) const {
  return Leitor.LerCampo(tcTexto, tag).Texto();
}

int TCTeR::Inteiro(std::string_view tag) const {
  return Leitor.LerCampo(tcInteiro, tag).Inteiro();
}

Moeda TCTeR::Valor(TTipoCampo tipo, std::string_view tag) const {
  return Leitor.LerCampo(tipo, tag).ComoMoeda();
}

TDateTime TCTeR::Data(TTipoCampo tipo, std::string_view tag) const {
  return Leitor.LerCampo(tipo, tag).DataHora();
}

// The designator after a date-time ("2024-05-10T14:30:15-03:00" -> "-03:00"), or "Z", or "".
std::string TCTeR::ZonaDaDataHora(const std::string& texto) {
  // 19 is the length of "YYYY-MM-DDTHH:MM:SS"; a text of that length or shorter, such as a bare
  // date, yields "".
  if (texto.size() <= 19) return {};
  return texto.substr(19);
}

bool TCTeR::Presente(std::string_view tag) const {
  // Looks only for the plain opening tag in the current group: "<xDetRetira>" must appear as is,
  // so a tag carrying attributes or written in another case is not found.
  return Leitor.Grupo.find("<" + std::string(tag) + ">") != std::string::npos;
}

bool TCTeR::Grupo(int nivel, std::string_view nome, int ocorrencia) {
  // True when ExtrairGrupo finds the given occurrence of a group with that name at that nesting
  // level. The reads that follow rely on the group it extracts, so the order of Grupo calls
  // decides which fields each read can see.
  return !Leitor.ExtrairGrupo(nivel, nome, ocorrencia).empty();
}

// Always returns true; a failure surfaces as an exception, such as the Erro from LerIdentificador.
// LerIdentificador reads the raw file and LerAssinatura replaces the current group with the whole
// file, so these two must stay first and last.
bool TCTeR::LerXml() {
  LerIdentificador();
  LerIde();
  LerToma();
  LerCompl();
  LerEmit();
  LerRem();
  LerExpedReceb();
  LerDest();
  LerVPrest();
  LerImp();
  LerInfCTeNorm();
  LerReforma();
  LerCompAnuAut();
  LerProtocolo();
  LerAssinatura();
  return true;
}

// The first Id attribute after the start of the text: "CTe" + 44 digits, kept without "CTe".
void TCTeR::LerIdentificador() {
  const std::string& texto = Leitor.Arquivo;
  // The search starts at offset 5, and a text of 5 characters or fewer raises the missing-Id
  // error.
  const std::size_t id = texto.size() > 5 ? texto.find("Id=", 5) : std::string::npos;
  if (id == std::string::npos) throw Erro(std::string(kSemId));
  // The search starts at id + 2, the '=' of "Id=", so the next '"' found is the one that opens the
  // value.
  const std::size_t abre = texto.find('"', id + 2);
  if (abre == std::string::npos) throw Erro(std::string(kSemAspasInicial));
  const std::size_t fecha = texto.find('"', abre + 1);
  if (fecha == std::string::npos) throw Erro(std::string(kSemAspasFinal));
  // abre + 4 skips the quote and the three letters of "CTe": for Id="CTe" followed by 44 digits,
  // only the digits are kept. A value of 3 characters or fewer gives an empty ID.
  CTe.infCTe.ID = fecha > abre + 4 ? texto.substr(abre + 4, fecha - abre - 4) : std::string();
}

void TCTeR::LerIde() {
  if (!Grupo(1, "ide")) return;
  TIde& ide = CTe.Ide;
  bool ok = false;
  ide.cUF = Inteiro("cUF");
  // Converted from their text, so a malformed code raises; an absent one leaves the field.
  if (const std::string cCT = Texto("cCT"); !cCT.empty()) ide.cCT = TextoParaInteiro(cCT);
  if (const std::string CFOP = Texto("CFOP"); !CFOP.empty()) ide.CFOP = TextoParaInteiro(CFOP);
  ide.natOp = Texto("natOp");
  ide.forPag = CodigoParaTpcteFormaPagamento(ok, Texto("forPag"));
  ide.modelo = Texto("mod");
  ide.serie = Inteiro("serie");
  ide.nCT = Inteiro("nCT");
  ide.dhEmi = Data(tcDataHora, "dhEmi");
  // The zone comes from the raw text of dhEmi, read a second time, not from the converted value
  // above.
  ide.TZD = ZonaDaDataHora(Texto("dhEmi"));
  ide.tpImp = CodigoParaTpcnTipoImpressao(ok, Texto("tpImp"));
  ide.tpEmis = CodigoParaTpcnTipoEmissao(ok, Texto("tpEmis"));
  ide.cDV = Inteiro("cDV");
  ide.tpAmb = CodigoParaTpcnTipoAmbiente(ok, Texto("tpAmb"));
  ide.tpCTe = CodigoParaTpcteTipoCTe(ok, Texto("tpCTe"));
  ide.procEmi = CodigoParaTpcnProcessoEmissao(ok, Texto("procEmi"));
  ide.verProc = Texto("verProc");
  // True only for the exact text "1"; an absent field gives false.
  ide.indGlobalizado = Texto("indGlobalizado") == "1";
  ide.refCTE = Texto("refCTE");
  ide.cMunEnv = Inteiro("cMunEnv");
  ide.xMunEnv = Texto("xMunEnv");
  ide.UFEnv = Texto("UFEnv");
  ide.modal = CodigoParaTpcteModal(ok, Texto("modal"));
  ide.tpServ = CodigoParaTpcteTipoServico(ok, Texto("tpServ"));
  ide.cMunIni = Inteiro("cMunIni");
  ide.xMunIni = Texto("xMunIni");
  ide.UFIni = Texto("UFIni");
  ide.cMunFim = Inteiro("cMunFim");
  ide.xMunFim = Texto("xMunFim");
  ide.UFFim = Texto("UFFim");
  ide.retira = CodigoParaTpcteRetira(ok, Texto("retira"));
  ide.indIEToma = Texto("indIEToma");
  // Layout 4.00 spells it xDetRetira; older writers used the lower-case form.
  ide.xdetretira = Presente("xDetRetira") ? Texto("xDetRetira") : Texto("xdetretira");
  ide.dhCont = Data(tcDataHora, "dhCont");
  ide.xJust = Texto("xJust");
}

void TCTeR::LerToma() {
  TIde& ide = CTe.Ide;
  bool ok = false;
  // Stops when there is no ide group. toma3 and toma03 are both accepted as the same group.
  if (!Grupo(1, "ide")) return;
  if (Grupo(2, "toma3") || Grupo(2, "toma03"))
    ide.Toma03.Toma = CodigoParaTpcteTomador(ok, Texto("toma"));
  // toma4 is looked for even after toma3 was found, and its toma code goes to Toma4.toma, not to
  // Toma03.
  if (!Grupo(2, "toma4")) return;
  TToma4& toma = ide.Toma4;
  toma.toma = CodigoParaTpcteTomador(ok, Texto("toma"));
  toma.CNPJCPF = Leitor.LerCNPJCPF();
  toma.IE = Texto("IE");
  toma.xNome = Texto("xNome");
  toma.xFant = Texto("xFant");
  toma.fone = Texto("fone");
  // After the address inside toma4: the first one in the group.
  toma.email = Texto("email");
  // Switches the current group to enderToma, so it must come after every toma4 field; the number
  // goes to EnderToma's xNum.
  if (Grupo(3, "enderToma")) LerEndereco(toma.EnderToma, toma.EnderToma.xNum);
}

// The number is passed on its own because the address types name it differently: xNum in
// EnderToma, nro in the others.
template <class Endereco>
void TCTeR::LerEndereco(Endereco& e, std::string& numero) {
  e.xLgr = Texto("xLgr");
  numero = Texto("nro");
  e.xCpl = Texto("xCpl");
  e.xBairro = Texto("xBairro");
  e.cMun = Inteiro("cMun");
  e.xMun = Texto("xMun");
  e.CEP = Inteiro("CEP");
  e.UF = Texto("UF");
  e.cPais = Inteiro("cPais");
  e.xPais = Texto("xPais");
}

void TCTeR::LerCompl() {
  if (!Grupo(1, "compl")) return;
  TCompl& complemento = Criar(CTe.Compl);
  complemento.xCaracAd = Texto("xCaracAd");
  complemento.xCaracSer = Texto("xCaracSer");
  complemento.xEmi = Texto("xEmi");
  complemento.origCalc = Texto("origCalc");
  complemento.destCalc = Texto("destCalc");
  complemento.xObs = Texto("xObs");
  if (Grupo(2, "fluxo")) {
    TFluxo& fluxo = Criar(complemento.fluxo);
    fluxo.xOrig = Texto("xOrig");
    fluxo.xDest = Texto("xDest");
    fluxo.xRota = Texto("xRota");
    // Occurrences are numbered from 1. Each pass group adds one item holding its xPass, and the
    // loop ends at the first missing number.
    for (int n = 1; Grupo(3, "pass", n); ++n) Criar(fluxo.pass).Add().xPass = Texto("xPass");
  }
  if (Grupo(2, "Entrega")) LerEntrega(Criar(complemento.Entrega));
  for (int n = 1; Grupo(2, "ObsCont", n); ++n)
    complemento.ObsCont.Add() = {Leitor.LerAtributo("xCampo"), Texto("xTexto")};
  for (int n = 1; Grupo(2, "ObsFisco", n); ++n)
    complemento.ObsFisco.Add() = {Leitor.LerAtributo("xCampo"), Texto("xTexto")};
}

namespace {

// The delivery object of the class the group names; one of another class is replaced.
template <class Classe, class Base>
Classe& ObjetoDaClasse(std::unique_ptr<Base>& objeto) {
  // A null pointer or an object of another class fails the cast and is replaced by a new default
  // object, so its data is lost; an object already of Classe is kept and only cast to its own
  // class.
  if (!dynamic_cast<Classe*>(objeto.get())) objeto = std::make_unique<Classe>();
  return static_cast<Classe&>(*objeto);
}

}  // namespace

void TCTeR::LerEntrega(TEntrega& entrega) {
  // The three period forms are tried in this order and only the first one found is read; with
  // none, tpPer is left as it was. The hour forms below follow the same rule.
  if (Grupo(3, "semData")) {
    ObjetoDaClasse<TsemData>(entrega.tpPer).tpPer = Inteiro("tpPer");
  } else if (Grupo(3, "comData")) {
    TcomData& com = ObjetoDaClasse<TcomData>(entrega.tpPer);
    com.tpPer = Inteiro("tpPer");
    com.dProg = Data(tcData, "dProg");
  } else if (Grupo(3, "noPeriodo")) {
    TnoPeriodo& no = ObjetoDaClasse<TnoPeriodo>(entrega.tpPer);
    no.tpPer = Inteiro("tpPer");
    no.dIni = Data(tcData, "dIni");
    no.dFim = Data(tcData, "dFim");
  }
  if (Grupo(3, "semHora")) {
    ObjetoDaClasse<TsemHora>(entrega.tpHor).tpHor = Inteiro("tpHor");
  } else if (Grupo(3, "comHora")) {
    TcomHora& com = ObjetoDaClasse<TcomHora>(entrega.tpHor);
    com.tpHor = Inteiro("tpHor");
    com.hProg = Data(tcHora, "hProg");
  } else if (Grupo(3, "noInter")) {
    TnoInter& no = ObjetoDaClasse<TnoInter>(entrega.tpHor);
    // Layout 4.00 names it tpHor; older writers used the lower-case tphor.
    no.tpHor = Inteiro(Presente("tpHor") ? "tpHor" : "tphor");
    no.hIni = Data(tcHora, "hIni");
    no.hFim = Data(tcHora, "hFim");
  }
}

void TCTeR::LerEmit() {
  if (!Grupo(1, "emit")) return;
  TEmit& emit = CTe.Emit;
  // The CNPJ is read as a digits field here, while the other party readers use LerCNPJCPF.
  emit.CNPJ = Leitor.LerCampo(tcDigitos, "CNPJ").Texto();
  emit.IE = Texto("IE");
  emit.IEST = Texto("IEST");
  emit.xNome = Texto("xNome");
  emit.xFant = Texto("xFant");
  // Without CRT in emit, the model keeps its current CRT.
  if (Presente("CRT")) emit.CRT = Inteiro("CRT");
  if (Grupo(2, "enderEmit")) {
    LerEndereco(emit.EnderEmit, emit.EnderEmit.nro);
    // Read while enderEmit is the current group, so this is the address's phone.
    emit.EnderEmit.fone = Leitor.LerCampo(tcDigitos, "fone").Texto();
  }
}

namespace {

template <class Local>
void LerLocal(const TLeitor& leitor, Local& local) {
  // Reads from whatever group is current; callers select locColeta or locEnt first.
  local.CNPJCPF = leitor.LerCNPJCPF();
  local.xNome = leitor.LerCampo(tcTexto, "xNome").Texto();
  local.xLgr = leitor.LerCampo(tcTexto, "xLgr").Texto();
  local.nro = leitor.LerCampo(tcTexto, "nro").Texto();
  local.xCpl = leitor.LerCampo(tcTexto, "xCpl").Texto();
  local.xBairro = leitor.LerCampo(tcTexto, "xBairro").Texto();
  local.cMun = leitor.LerCampo(tcInteiro, "cMun").Inteiro();
  local.xMun = leitor.LerCampo(tcTexto, "xMun").Texto();
  local.UF = leitor.LerCampo(tcTexto, "UF").Texto();
}

}  // namespace

void TCTeR::LerRem() {
  if (!Grupo(1, "rem")) return;
  TRem& rem = CTe.Rem;
  rem.CNPJCPF = Leitor.LerCNPJCPF();
  rem.IE = Texto("IE");
  rem.xNome = Texto("xNome");
  rem.xFant = Texto("xFant");
  rem.fone = Leitor.LerCampo(tcDigitos, "fone").Texto();
  rem.email = Texto("email");
  if (Grupo(2, "enderReme")) LerEndereco(rem.EnderReme, rem.EnderReme.nro);
  if (Grupo(2, "locColeta")) LerLocal(Leitor, rem.locColeta);
}

namespace {

template <class Parte>
void LerExpedidorOuRecebedor(const TLeitor& leitor, Parte& parte) {
  parte.CNPJCPF = leitor.LerCNPJCPF();
  parte.IE = leitor.LerCampo(tcTexto, "IE").Texto();
  parte.xNome = leitor.LerCampo(tcTexto, "xNome").Texto();
  parte.fone = leitor.LerCampo(tcDigitos, "fone").Texto();
  parte.email = leitor.LerCampo(tcTexto, "email").Texto();
}

}  // namespace

void TCTeR::LerExpedReceb() {
  // exped and receb are independent: either, both or neither may be read.
  if (Grupo(1, "exped")) {
    TExped& exped = Criar(CTe.Exped);
    LerExpedidorOuRecebedor(Leitor, exped);
    if (Grupo(2, "enderExped")) LerEndereco(exped.EnderExped, exped.EnderExped.nro);
  }
  if (Grupo(1, "receb")) {
    TReceb& receb = Criar(CTe.Receb);
    LerExpedidorOuRecebedor(Leitor, receb);
    if (Grupo(2, "enderReceb")) LerEndereco(receb.EnderReceb, receb.EnderReceb.nro);
  }
}

void TCTeR::LerDest() {
  if (!Grupo(1, "dest")) return;
  TDest& dest = CTe.Dest;
  dest.CNPJCPF = Leitor.LerCNPJCPF();
  dest.IE = Texto("IE");
  dest.xNome = Texto("xNome");
  dest.fone = Leitor.LerCampo(tcDigitos, "fone").Texto();
  dest.ISUF = Leitor.LerCampo(tcDigitos, "ISUF").Texto();
  dest.email = Texto("email");
  if (Grupo(2, "enderDest")) LerEndereco(dest.EnderDest, dest.EnderDest.nro);
  if (Grupo(2, "locEnt")) LerLocal(Leitor, dest.locEnt);
}

void TCTeR::LerVPrest() {
  if (!Grupo(1, "vPrest")) return;
  TvPrest& v = CTe.vPrest;
  v.vTPrest = Valor(tcDecimal2, "vTPrest");
  v.vRec = Valor(tcDecimal2, "vRec");
  // Each Comp occurrence appends one item, in file order.
  for (int n = 1; Grupo(2, "Comp", n); ++n) {
    TCompCollectionItem& comp = v.Comp.Add();
    comp.xNome = Texto("xNome");
    comp.vComp = Valor(tcDecimal2, "vComp");
  }
}

void TCTeR::LerImp() {
  if (!Grupo(1, "imp")) return;
  TImp& imp = CTe.Imp;
  imp.vTotTrib = Valor(tcDecimal2, "vTotTrib");
  imp.InfAdFisco = Texto("infAdFisco");
  if (Grupo(2, "ICMS")) LerICMS();
  if (Grupo(2, "ICMSUFFim")) {
    TICMSUFFim& fim = Criar(imp.ICMSUFFim);
    fim.vBCUFFim = Valor(tcDecimal2, "vBCUFFim");
    fim.pFCPUFFim = Valor(tcDecimal2, "pFCPUFFim");
    fim.pICMSUFFim = Valor(tcDecimal2, "pICMSUFFim");
    fim.pICMSInter = Valor(tcDecimal2, "pICMSInter");
    fim.pICMSInterPart = Valor(tcDecimal2, "pICMSInterPart");
    fim.vFCPUFFim = Valor(tcDecimal2, "vFCPUFFim");
    fim.vICMSUFFim = Valor(tcDecimal2, "vICMSUFFim");
    fim.vICMSUFIni = Valor(tcDecimal2, "vICMSUFIni");
  }
}

// The first situation group present; the situation follows the group read.
void TCTeR::LerICMS() {
  TICMS& icms = CTe.Imp.ICMS;
  bool ok = false;
  auto cst = [&] { return CodigoParaTpcnCSTIcms(ok, Texto("CST")); };
  // Only the first group found in this chain is read, and SituTrib then follows the CST text
  // inside it: an ICMS45 with CST 41 gives cst41, one of the three situations the writer sends to
  // ICMS45.
  if (Grupo(2, "ICMS00")) {
    icms.CST00.CST = cst();
    icms.CST00.vBC = Valor(tcDecimal2, "vBC");
    icms.CST00.pICMS = Valor(tcDecimal2, "pICMS");
    icms.CST00.vICMS = Valor(tcDecimal2, "vICMS");
    icms.SituTrib = icms.CST00.CST;
  } else if (Grupo(2, "ICMS20")) {
    icms.CST20.CST = cst();
    icms.CST20.pRedBC = Valor(tcDecimal2, "pRedBC");
    icms.CST20.vBC = Valor(tcDecimal2, "vBC");
    icms.CST20.pICMS = Valor(tcDecimal2, "pICMS");
    icms.CST20.vICMS = Valor(tcDecimal2, "vICMS");
    icms.SituTrib = icms.CST20.CST;
  } else if (Grupo(2, "ICMS45")) {
    icms.CST45.CST = cst();
    icms.SituTrib = icms.CST45.CST;
  } else if (Grupo(2, "ICMS60")) {
    icms.CST60.CST = cst();
    icms.CST60.vBCSTRet = Valor(tcDecimal2, "vBCSTRet");
    icms.CST60.vICMSSTRet = Valor(tcDecimal2, "vICMSSTRet");
    icms.CST60.pICMSSTRet = Valor(tcDecimal2, "pICMSSTRet");
    icms.CST60.vCred = Valor(tcDecimal2, "vCred");
    icms.SituTrib = icms.CST60.CST;
  } else if (Grupo(2, "ICMS90")) {
    // ICMS90 and ICMSOutraUF set their situation directly and do not read a CST field.
    icms.CST90.CST = cst90;
    icms.CST90.pRedBC = Valor(tcDecimal2, "pRedBC");
    icms.CST90.vBC = Valor(tcDecimal2, "vBC");
    icms.CST90.pICMS = Valor(tcDecimal2, "pICMS");
    icms.CST90.vICMS = Valor(tcDecimal2, "vICMS");
    icms.CST90.vCred = Valor(tcDecimal2, "vCred");
    icms.SituTrib = cst90;
  } else if (Grupo(2, "ICMSOutraUF")) {
    icms.ICMSOutraUF.CST = cst90OutraUF;
    icms.ICMSOutraUF.pRedBCOutraUF = Valor(tcDecimal2, "pRedBCOutraUF");
    icms.ICMSOutraUF.vBCOutraUF = Valor(tcDecimal2, "vBCOutraUF");
    icms.ICMSOutraUF.pICMSOutraUF = Valor(tcDecimal2, "pICMSOutraUF");
    icms.ICMSOutraUF.vICMSOutraUF = Valor(tcDecimal2, "vICMSOutraUF");
    icms.SituTrib = cst90OutraUF;
  } else if (Grupo(2, "ICMSSN")) {
    // No CST is read for ICMSSN; the writer always writes "90" for it.
    icms.ICMSSN.indSN = Inteiro("indSN");
    icms.SituTrib = cstIndSN;
  }
  // Inside the group just read.
  icms.vICMSDeson = Valor(tcDecimal2, "vICMSDeson");
  icms.cBenef = Texto("cBenef");
}

void TCTeR::LerCompAnuAut() {
  // The first infCteComp key fills Chave and every later one is appended to outrasChaves: three
  // groups give Chave plus two extra keys.
  for (int n = 1; Grupo(1, "infCteComp", n); ++n) {
    // Layout 4.00 names the complemented key chCTe; older files named it chave.
    const std::string chave = Presente("chCTe") ? Texto("chCTe") : Texto("chave");
    if (n == 1)
      CTe.infCteComp.Chave = chave;
    else
      CTe.infCteComp.outrasChaves.push_back(chave);
  }
  if (Grupo(1, "infCteAnu")) {
    CTe.InfCteAnu.chCte = Texto("chCte");
    CTe.InfCteAnu.dEmi = Data(tcData, "dEmi");
  }
  // Each autXML occurrence adds its CNPJ or CPF, in file order.
  for (int n = 1; Grupo(1, "autXML", n); ++n) CTe.autXML.Add(Leitor.LerCNPJCPF());
  if (Grupo(1, "infRespTec")) {
    TinfRespTec& r = Criar(CTe.infRespTec);
    r.CNPJ = Texto("CNPJ");
    r.xContato = Texto("xContato");
    r.email = Texto("email");
    r.fone = Texto("fone");
    r.idCSRT = Texto("idCSRT");
    r.hashCSRT = Texto("hashCSRT");
  }
  if (Grupo(1, "infSolicNFF")) CTe.xSolic = Texto("xSolic");
  if (Grupo(1, "infPAA")) {
    TinfPAA& paa = Criar(CTe.infPAA);
    paa.CNPJPAA = Texto("CNPJPAA");
    paa.SignatureValue = Texto("SignatureValue");
    paa.Modulus = Texto("Modulus");
    paa.Exponent = Texto("Exponent");
  }
  // The contingency QR code's signature is written again as it was.
  if (Grupo(1, "infCTeSupl")) {
    const std::string qrCode = Texto("qrCodCTe");
    const std::size_t sign = qrCode.find("&sign=");
    // sign + 6 skips the six characters of "&sign=" and everything after it to the end of the text
    // is kept: for "...&sign=ABC" the signature is "ABC". Without "&sign=", AssinaturaQRCode is
    // left as it was.
    if (sign != std::string::npos) CTe.AssinaturaQRCode = qrCode.substr(sign + 6);
  }
}

void TCTeR::LerProtocolo() {
  // Needs both protCTe and its infProt; without either, the protocol fields keep their values.
  if (!Grupo(1, "protCTe") || !Grupo(2, "infProt")) return;
  TinfProt& prot = CTe.infProt;
  // Id is an attribute of infProt, so it is read with LerAtributo rather than as a field.
  prot.ID = Leitor.LerAtributo("Id");
  prot.tpAmb = Inteiro("tpAmb");
  prot.verAplic = Texto("verAplic");
  prot.chCTe = Leitor.LerCampo(tcDigitos, "chCTe").Texto();
  prot.dhRecbto = Texto("dhRecbto");
  prot.nProt = Leitor.LerCampo(tcDigitos, "nProt").Texto();
  prot.digVal = Texto("digVal");
  prot.cStat = Inteiro("cStat");
  prot.xMotivo = Texto("xMotivo");
  prot.Signature = Texto("Signature");
}

// Read from the whole text, the first occurrences are those of the CT-e's own signature, also in
// a cteProc file. A signature written with the "ds:" prefix is read as well.
void TCTeR::LerAssinatura() {
  // Every read below searches the whole file, and the current group stays the whole file
  // afterwards, which is why LerXml calls this last.
  Leitor.Grupo = Leitor.Arquivo;
  TSignature& s = CTe.signature;
  auto valor = [&](const std::string& tag) {
    // Uses the plain tag when it is present or when neither form is; the "ds:" form is used only
    // when the plain one is missing and the prefixed one is there.
    return Presente(tag) || !Presente("ds:" + tag) ? Texto(tag) : Texto("ds:" + tag);
  };
  s.URI = Leitor.LerAtributo("Reference URI=");
  s.DigestValue = valor("DigestValue");
  s.SignatureValue = valor("SignatureValue");
  s.X509Certificate = valor("X509Certificate");
}

}  // namespace zv
