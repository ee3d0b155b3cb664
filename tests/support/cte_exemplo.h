#pragma once
// CT-e documents built in code for tests: a normal road CT-e with every group the writer knows
// filled with values the official 4.00 schemas accept, and its complement and substitute
// variants. Header-only, so any suite that links the document library can use it.
//
//   auto cte = zvtest::CriarCTeRodoviario();     // normal CT-e, homologation, issuer CNPJ of the
//                                                // test PKI's "empresa" certificate
//   zvtest::TornarComplemento(*cte);             // or TornarSubstituto(*cte)
//   zv::TCTeW w(*cte); w.GerarXml();             // key, XML and alerts
//
// Party names are the literal the authority demands in homologation. The documents carried are
// electronic invoices only (layout 4.00 takes one kind of document per CT-e); AdicionarNotaPapel
// and AdicionarOutroDocumento replace them by the other two kinds.
#include <memory>
#include <string>

#include "document/chave_acesso.h"
#include "document/cte.h"
#include "platform/data_hora.h"
#include "platform/moeda.h"

namespace zvtest {

inline constexpr const char* kNomeHomologacao =
    "CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";
inline constexpr const char* kCnpjEmitenteExemplo = "11222333000181";
inline constexpr const char* kCnpjRemetenteExemplo = "11444777000161";
inline constexpr const char* kCnpjDestinatarioExemplo = "33000167000101";
inline constexpr const char* kCpfExemplo = "11144477735";

inline zv::Moeda Valor(double v) {
  return zv::Moeda::DeDouble(v);
}

// A valid 44-digit key of a document of the given model (55 NF-e, 57 CT-e), without prefix.
inline std::string ChaveExemplo(int modelo, int numero, const char* cnpj = kCnpjRemetenteExemplo) {
  std::string chave;
  zv::MontarChaveAcesso(chave, 42, 1, cnpj, zv::CodificarData(2024, 5, 2), numero, 1, modelo,
                        10000000 + numero);
  return chave.substr(3);
}

template <class Endereco>
void PreencherEndereco(Endereco& e, const std::string& xLgr, const std::string& nro, int cMun,
                       const std::string& xMun, const std::string& UF, int CEP) {
  e.xLgr = xLgr;
  e.nro = nro;
  e.xCpl = "SALA 2";
  e.xBairro = "CENTRO";
  e.cMun = cMun;
  e.xMun = xMun;
  e.CEP = CEP;
  e.UF = UF;
  e.cPais = 1058;
  e.xPais = "BRASIL";
}

inline void PreencherUnidades(zv::TInfNFECollectionItem& nfe) {
  auto& transp = nfe.InfUnidTransp.Add();
  transp.tpUnidTransp = 1;
  transp.idUnidTransp = "ABC1D23";
  transp.lacUnidTransp.Add().nLacre = "L001";
  transp.lacUnidTransp.Add().nLacre = "L002";
  auto& interna = transp.infUnidCarga.Add();
  interna.tpUnidCarga = 1;
  interna.idUnidCarga = "CONT1234567";
  interna.lacUnidCarga.Add().nLacre = "C001";
  interna.qtdRat = 5.5;
  transp.qtdRat = 10.25;
}

// Fills `cte` as a normal road CT-e: identification with the payer in toma4, complementary data
// with route and delivery window, issuer, sender, shipper, receiver, addressee, values with two
// components, ICMS 00 with the destination-state share, cargo with three quantities, two
// electronic invoices (one with a transport unit holding seals and a cargo unit, one with a
// cargo unit), previous documents, road modal with an order of collection, two duplicates and
// two parties authorised to download the XML. The model's groups that layout 4.00 dropped
// (delivery place, toll voucher) are filled too, so tests can see that they are left out.
inline void PreencherCTeRodoviario(zv::TCTe& cte) {
  using namespace zv;
  TIde& ide = cte.Ide;
  ide.cUF = 42;
  ide.cCT = 12345678;
  ide.CFOP = 6353;
  ide.natOp = "PRESTACAO DE SERVICO DE TRANSPORTE";
  ide.modelo = "57";
  ide.serie = 1;
  ide.nCT = 1234;
  ide.dhEmi = CodificarData(2024, 5, 10) + CodificarHora(14, 30, 15);
  ide.tpImp = tiRetrato;
  ide.tpEmis = teNormal;
  ide.tpAmb = taHomologacao;
  ide.tpCTe = tcNormal;
  ide.procEmi = peAplicativoContribuinte;
  ide.verProc = "ZevuVAr 4.0.2";
  ide.cMunEnv = 4205407;
  ide.xMunEnv = "FLORIANOPOLIS";
  ide.UFEnv = "SC";
  ide.modal = mdRodoviario;
  ide.tpServ = tsNormal;
  ide.cMunIni = 4205407;
  ide.xMunIni = "FLORIANOPOLIS";
  ide.UFIni = "SC";
  ide.cMunFim = 3550308;
  ide.xMunFim = "SAO PAULO";
  ide.UFFim = "SP";
  ide.retira = rtNao;
  ide.xdetretira = "RETIRADA NA FILIAL DO DESTINO";
  ide.Toma03.Toma = tmNull;
  TToma4& toma = ide.Toma4;
  toma.toma = tmOutros;
  toma.CNPJCPF = "11.222.333/0002-62";
  toma.IE = "253123456";
  toma.xNome = kNomeHomologacao;
  toma.xFant = "PAGADORA";
  toma.fone = "(48) 3333-2222";
  toma.EnderToma.xLgr = "AVENIDA BEIRA MAR";
  toma.EnderToma.xNum = "12";
  toma.EnderToma.xCpl = "BLOCO A";
  toma.EnderToma.xBairro = "CENTRO";
  toma.EnderToma.cMun = 4205407;
  toma.EnderToma.xMun = "FLORIANOPOLIS";
  toma.EnderToma.CEP = 88015000;
  toma.EnderToma.UF = "SC";
  toma.EnderToma.cPais = 1058;
  toma.EnderToma.xPais = "BRASIL";

  TCompl& complemento = Criar(cte.Compl);
  complemento.xCaracAd = "ENTREGA RAPIDA";
  complemento.xCaracSer = "CARGA FRACIONADA";
  complemento.xEmi = "JOAO DA SILVA";
  TFluxo& fluxo = Criar(complemento.fluxo);
  fluxo.xOrig = "FLN";
  Criar(fluxo.pass).Add().xPass = "JOI";
  fluxo.pass->Add().xPass = "CWB";
  fluxo.xDest = "SAO";
  fluxo.xRota = "ROTA1";
  TEntrega& entrega = Criar(complemento.Entrega);
  auto periodo = std::make_unique<TcomData>();
  periodo->tpPer = 2;
  periodo->dProg = CodificarData(2024, 5, 15);
  entrega.tpPer = std::move(periodo);
  auto horario = std::make_unique<TnoInter>();
  horario->tpHor = 4;
  horario->hIni = CodificarHora(8, 0, 0);
  horario->hFim = CodificarHora(12, 30, 0);
  entrega.tpHor = std::move(horario);
  complemento.origCalc = "FLORIANOPOLIS";
  complemento.destCalc = "SAO PAULO";
  complemento.xObs = "Mercadoria fragil & sensivel <manusear com cuidado>";

  TEmit& emit = cte.Emit;
  emit.CNPJ = kCnpjEmitenteExemplo;
  emit.IE = "255123456";
  emit.xNome = "TRANSPORTADORA EXEMPLO LTDA";
  emit.xFant = "EXEMPLO";
  PreencherEndereco(emit.EnderEmit, "RUA DAS FLORES", "5", 4205407, "FLORIANOPOLIS", "SC",
                    88010000);
  emit.EnderEmit.fone = "(48) 3222-1000";
  emit.CRT = 3;

  TRem& rem = cte.Rem;
  rem.CNPJCPF = kCnpjRemetenteExemplo;
  rem.IE = "254987654";
  rem.xNome = kNomeHomologacao;
  rem.xFant = "REMETENTE";
  rem.fone = "4833334444";
  PreencherEndereco(rem.EnderReme, "RUA DO COMERCIO", "100", 4205407, "FLORIANOPOLIS", "SC",
                    88020000);
  rem.email = "remetente@exemplo.com.br";

  TExped& exped = Criar(cte.Exped);
  exped.CNPJCPF = kCpfExemplo;
  exped.xNome = kNomeHomologacao;
  exped.fone = "4733335555";
  PreencherEndereco(exped.EnderExped, "RUA DAS PALMEIRAS", "77", 4209102, "JOINVILLE", "SC",
                    89201000);
  exped.email = "expedidor@exemplo.com.br";

  TReceb& receb = Criar(cte.Receb);
  receb.CNPJCPF = kCnpjDestinatarioExemplo;
  receb.IE = "ISENTO";
  receb.xNome = kNomeHomologacao;
  receb.fone = "1133336666";
  PreencherEndereco(receb.EnderReceb, "RUA AUGUSTA", "1500", 3550308, "SAO PAULO", "SP", 1305100);
  receb.email = "recebedor@exemplo.com.br";

  TDest& dest = cte.Dest;
  dest.CNPJCPF = kCnpjDestinatarioExemplo;
  dest.IE = "110.042.490.114";
  dest.xNome = kNomeHomologacao;
  dest.fone = "1133337777";
  dest.ISUF = "123456789";
  PreencherEndereco(dest.EnderDest, "AVENIDA PAULISTA", "1000", 3550308, "SAO PAULO", "SP",
                    1310100);
  dest.locEnt.CNPJCPF = kCnpjDestinatarioExemplo;
  dest.locEnt.xNome = "DEPOSITO CENTRAL";
  dest.locEnt.xLgr = "RUA DO DEPOSITO";
  dest.locEnt.nro = "9";
  dest.locEnt.xBairro = "BRAS";
  dest.locEnt.cMun = 3550308;
  dest.locEnt.xMun = "SAO PAULO";
  dest.locEnt.UF = "SP";

  cte.vPrest.vTPrest = Valor(1500);
  cte.vPrest.vRec = Valor(1500);
  auto& frete = cte.vPrest.Comp.Add();
  frete.xNome = "FRETE PESO";
  frete.vComp = Valor(1200);
  auto& pedagio = cte.vPrest.Comp.Add();
  pedagio.xNome = "PEDAGIO";
  pedagio.vComp = Valor(300);

  TImp& imp = cte.Imp;
  imp.ICMS.SituTrib = cst00;
  imp.ICMS.CST00.CST = cst00;
  imp.ICMS.CST00.vBC = Valor(1500);
  imp.ICMS.CST00.pICMS = Valor(12);
  imp.ICMS.CST00.vICMS = Valor(180);
  imp.vTotTrib = Valor(250.5);
  imp.InfAdFisco = "ICMS DESTACADO CONFORME LEGISLACAO";
  TICMSUFFim& fim = Criar(imp.ICMSUFFim);
  fim.vBCUFFim = Valor(1500);
  fim.pFCPUFFim = Valor(2);
  fim.pICMSUFFim = Valor(18);
  fim.pICMSInter = Valor(12);
  fim.vFCPUFFim = Valor(30);
  fim.vICMSUFFim = Valor(90);
  fim.vICMSUFIni = Valor(0);

  TinfCTeNorm& norm = Criar(cte.infCTeNorm);
  norm.infCarga.vMerc = Valor(25000);
  norm.infCarga.proPred = "ELETRONICOS";
  norm.infCarga.xOutCat = "FRAGIL";
  auto& peso = norm.infCarga.InfQ.Add();
  peso.cUnid = uKG;
  peso.tpMed = "PESO BRUTO";
  peso.qCarga = Valor(1250.5);
  auto& volumes = norm.infCarga.InfQ.Add();
  volumes.cUnid = uUNIDADE;
  volumes.tpMed = "VOLUMES";
  volumes.qCarga = Valor(10);
  auto& cubagem = norm.infCarga.InfQ.Add();
  cubagem.cUnid = uM3;
  cubagem.tpMed = "CUBAGEM";
  cubagem.qCarga = Valor(3.2);

  auto& nfe1 = norm.infDoc.infNFe.Add();
  nfe1.chave = ChaveExemplo(55, 1001);
  nfe1.PIN = "12345678";
  nfe1.dPrev = CodificarData(2024, 5, 15);
  PreencherUnidades(nfe1);
  auto& nfe2 = norm.infDoc.infNFe.Add();
  nfe2.chave = ChaveExemplo(55, 1002);
  auto& carga = nfe2.InfUnidCarga.Add();
  carga.tpUnidCarga = 2;
  carga.idUnidCarga = "PALLET01";
  carga.lacUnidCarga.Add().nLacre = "P001";
  carga.qtdRat = 2;

  auto& anterior = Criar(norm.docAnt).Add();
  auto& emissor = Criar(anterior.emiDocAnt).Add();
  emissor.CNPJCPF = kCnpjRemetenteExemplo;
  emissor.IE = "254987654";
  emissor.UF = "SC";
  emissor.xNome = "TRANSPORTADORA ANTERIOR LTDA";
  auto& ids = Criar(emissor.idDocAnt).Add();
  auto& papel = Criar(ids.idDocAntPap).Add();
  papel.tpDoc = 7;
  papel.serie = "1";
  papel.subser = "2";
  papel.nDoc = 4321;
  papel.dEmi = CodificarData(2024, 5, 1);
  Criar(ids.idDocAntEle).Add().chave = ChaveExemplo(57, 777);

  TRodo& rodo = cte.Rodo;
  rodo.RNTRC = "12345678";
  auto& occ = Criar(rodo.occ).Add();
  occ.serie = "1";
  occ.nOCC = 55;
  occ.dEmi = CodificarData(2024, 5, 9);
  occ.EmiOCC.CNPJ = kCnpjRemetenteExemplo;
  occ.EmiOCC.cInt = "A1";
  occ.EmiOCC.IE = "254987654";
  occ.EmiOCC.UF = "SC";
  occ.EmiOCC.fone = "4833334444";
  TValePed& vale = Criar(rodo.valePed);
  vale.CNPJForn = kCnpjRemetenteExemplo;
  vale.nCompra = "998877";
  vale.vValePed = Valor(45);

  auto& dup1 = cte.Cobr.dup.Add();
  dup1.nDup = "1234-1";
  dup1.dVenc = CodificarData(2024, 6, 10);
  dup1.vDup = Valor(750);
  auto& dup2 = cte.Cobr.dup.Add();
  dup2.nDup = "1234-2";
  dup2.dVenc = CodificarData(2024, 7, 10);
  dup2.vDup = Valor(750);

  cte.autXML.Add(kCnpjDestinatarioExemplo);
  cte.autXML.Add(kCpfExemplo);
}

// A new normal road CT-e as PreencherCTeRodoviario fills it, with the time-zone suffix "-03:00".
inline std::unique_ptr<zv::TCTe> CriarCTeRodoviario() {
  auto cte = std::make_unique<zv::TCTe>("-03:00");
  PreencherCTeRodoviario(*cte);
  return cte;
}

// A CT-e that complements the values of an earlier one: type complement, the complemented key.
inline void TornarComplemento(zv::TCTe& cte) {
  cte.Ide.tpCTe = zv::tcComplemento;
  cte.infCteComp.Chave = ChaveExemplo(57, 1000, kCnpjEmitenteExemplo);
}

// A CT-e that replaces an earlier one: type substitute, the replaced key, payer changed.
inline void TornarSubstituto(zv::TCTe& cte) {
  cte.Ide.tpCTe = zv::tcSubstituto;
  cte.infCteSub.chCte = ChaveExemplo(57, 999, kCnpjEmitenteExemplo);
  cte.infCteSub.indAlteraToma = "1";
}

// Replaces the carried documents by one paper invoice with a transport unit.
inline void AdicionarNotaPapel(zv::TCTe& cte) {
  using namespace zv;
  TInfDoc& doc = cte.infCTeNorm->infDoc;
  doc.infNFe.Clear();
  auto& nf = doc.infNF.Add();
  nf.nRoma = "R10";
  nf.nPed = "P20";
  nf.modelo = 1;
  nf.serie = "1";
  nf.nDoc = "000.123";
  nf.dEmi = CodificarData(2024, 5, 8);
  nf.vBC = Valor(1000);
  nf.vICMS = Valor(120);
  nf.vBCST = Valor(0);
  nf.vST = Valor(15.75);
  nf.vProd = Valor(1000);
  nf.vNF = Valor(1015.75);
  nf.nCFOP = 5102;
  nf.nPeso = Valor(12.345);
  nf.PIN = "12345678";
  nf.dPrev = CodificarData(2024, 5, 16);
  auto& transp = nf.InfUnidTransp.Add();
  transp.tpUnidTransp = 2;
  transp.idUnidTransp = "XYZ9A87";
  transp.lacUnidTransp.Add().nLacre = "N1";
}

// Replaces the carried documents by one other document (declaration) with a cargo unit.
inline void AdicionarOutroDocumento(zv::TCTe& cte) {
  using namespace zv;
  TInfDoc& doc = cte.infCTeNorm->infDoc;
  doc.infNFe.Clear();
  auto& outro = doc.infOutros.Add();
  outro.tpDoc = "00";
  outro.descOutros = "DECLARACAO DE CONTEUDO";
  outro.nDoc = "D-55";
  outro.dEmi = CodificarData(2024, 5, 7);
  outro.vDocFisc = Valor(320.1);
  outro.dPrev = CodificarData(2024, 5, 17);
  auto& carga = outro.InfUnidCarga.Add();
  carga.tpUnidCarga = 3;
  carga.idUnidCarga = "BAG77";
}

}  // namespace zvtest
