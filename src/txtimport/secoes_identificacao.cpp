// Identification and party sections: IDE, the payer, the complemented CT-e, the issuer, the
// sender with the documents it ships, the shipper, the receiver and the addressee.
#include <string>

#include "document/cte.h"
#include "txtimport/secoes_txt.h"

namespace zv {

namespace {

// Suffix appended to a field path to build each rejection message, e.g. "dest.EnderDest." + "UF"
// gives "dest.EnderDest.UF conteudo invalido".
const std::string kInvalido = " conteudo invalido";

// How the optional parts of an address are read in each section.
enum class Regra { Existente, SeNaoBranco, Obrigatorio };

// The defaults read the complement and the country only when not blank, require the CEP, and name
// the number field "nro" in messages. Sections override single members with designated
// initializers, as LerToma4 does with "xNum".
struct TFormaEndereco {
  Regra xCpl = Regra::SeNaoBranco;
  Regra CEP = Regra::Obrigatorio;
  Regra xPais = Regra::SeNaoBranco;
  const char* nomeNumero = "nro";
};

// Only SeNaoBranco takes the TextoSeNaoBranco path; Existente and Obrigatorio both read through
// Existente, so for text the two rules behave alike.
void LerTexto(const TCamposTXT& c, int n, Regra regra, std::string& destino,
              const std::string& mensagem) {
  if (regra == Regra::SeNaoBranco)
    c.TextoSeNaoBranco(n, destino, mensagem);
  else
    destino = c.Existente(n, mensagem);
}

// The ten address fields, from field `n` on; every message is the prefix, the field name and
// " conteudo invalido".
template <class TEnd>
void LerEndereco(const TCamposTXT& c, int n, const std::string& prefixo, TEnd& e,
                 std::string& numero, const TFormaEndereco& forma = {}) {
  const auto msg = [&prefixo](const std::string& campo) { return prefixo + campo + kInvalido; };
  // The ten fields sit at fixed offsets from n: xLgr at n, number at n+1, through xPais at n+9.
  // LerEmit starts at 5, so xPais is field 14 and its phone at 15 comes right after.
  e.xLgr = c.Preenchido(n, msg("xLgr"));
  numero = c.Preenchido(n + 1, msg(forma.nomeNumero));
  LerTexto(c, n + 2, forma.xCpl, e.xCpl, msg("xCpl"));
  e.xBairro = c.Preenchido(n + 3, msg("xBairro"));
  e.cMun = c.Inteiro(n + 4, msg("cMun"));
  e.xMun = c.Preenchido(n + 5, msg("xMun"));
  // As with text, only SeNaoBranco changes how the CEP is read; Existente and Obrigatorio both go
  // through Inteiro.
  if (forma.CEP == Regra::SeNaoBranco)
    c.InteiroSeNaoBranco(n + 6, e.CEP, msg("CEP"));
  else
    e.CEP = c.Inteiro(n + 6, msg("CEP"));
  e.UF = c.Preenchido(n + 7, msg("UF"));
  // The country code is read only when not blank in every section, whatever the forma says.
  c.InteiroSeNaoBranco(n + 8, e.cPais, msg("cPais"));
  LerTexto(c, n + 9, forma.xPais, e.xPais, msg("xPais"));
}

// Reads the IDE line's fields 1 to 30 in layout order; each Codigo call accepts only the codes in
// its table and rejects any other with the given message.
void LerIde(TDocumentoTXT& d, const TCamposTXT& c) {
  TIde& ide = d.CTe.Ide;
  ide.cUF = c.Inteiro(1, "ide.cUF conteudo invalido");
  c.InteiroOpcional(2, ide.cCT);
  ide.CFOP = c.Inteiro(3, "ide.CFOP conteudo invalido");
  ide.natOp = c.Preenchido(4, "ide.natOp conteudo invalido");
  c.Codigo(5, ide.forPag, {{0, fpPago}, {1, fpAPagar}, {2, fpOutros}},
           "ide.forPag conteudo invalido");
  ide.modelo = c.Preenchido(6, "ide.mod conteudo invalido");
  ide.serie = c.Inteiro(7, "ide.serie conteudo invalido");
  ide.nCT = c.Inteiro(8, "ide.nCT conteudo invalido");
  ide.dhEmi = c.DataHora(9, "ide.dhEmi conteudo invalido");
  c.Codigo(10, ide.tpImp, {{1, tiRetrato}, {2, tiPaisagem}}, "ide.tpImp conteudo invalido");
  c.Codigo(11, ide.tpEmis, {{1, teNormal}, {2, teContingencia}, {7, teSVC_RS}, {8, teSVC_SP}},
           "ide.tpEmis conteudo invalido");
  c.InteiroSeNaoBranco(12, ide.cDV, "ide.cDV conteudo invalido");
  c.Codigo(13, ide.tpAmb, {{1, taProducao}, {2, taHomologacao}}, "ide.tpAmb conteudo invalido");
  c.Codigo(14, ide.tpCTe, {{0, tcNormal}, {1, tcComplemento}, {2, tcAnulacao}, {3, tcSubstituto}},
           "ide.tpCTe conteudo invalido");
  c.Codigo(15, ide.procEmi,
           {{0, peAplicativoContribuinte},
            {1, peAvulsaFisco},
            {2, peAvulsaContribuinte},
            {3, peContribuinteAplicativoFisco}},
           "ide.procEmi conteudo invalido");
  c.TextoOpcional(16, ide.verProc);
  c.TextoSeNaoBranco(17, ide.refCTE, "ide.refCTE conteudo invalido");
  // Field 17 is read a second time into the complemented key, so a later INFCTECOMP line replaces
  // what IDE put there.
  c.TextoSeNaoBranco(17, d.CTe.infCteComp.Chave, "ide.refCTE conteudo invalido");
  ide.cMunEnv = c.Inteiro(18, "ide.cMunEnv conteudo invalido");
  ide.xMunEnv = c.Preenchido(19, "ide.xMunEnv conteudo invalido");
  ide.UFEnv = c.Preenchido(20, "ide.UFEnv conteudo invalido");
  c.Codigo(
      21, ide.modal,
      {{1, mdRodoviario}, {2, mdAereo}, {3, mdAquaviario}, {4, mdFerroviario}, {5, mdDutoviario}},
      "ide.modal conteudo invalido");
  c.Codigo(22, ide.tpServ,
           {{0, tsNormal}, {1, tsSubcontratacao}, {2, tsRedespacho}, {3, tsIntermediario}},
           "ide.tpServ conteudo invalido");
  ide.cMunIni = c.Inteiro(23, "ide.cMunIni conteudo invalido");
  ide.xMunIni = c.Preenchido(24, "ide.xMunIni conteudo invalido");
  ide.UFIni = c.Preenchido(25, "ide.UFIni conteudo invalido");
  ide.cMunFim = c.Inteiro(26, "ide.cMunFim conteudo invalido");
  ide.xMunFim = c.Preenchido(27, "ide.xMunFim conteudo invalido");
  ide.UFFim = c.Preenchido(28, "ide.UFFim conteudo invalido");
  c.Codigo(29, ide.retira, {{0, rtSim}, {1, rtNao}}, "ide.retira conteudo invalido");
  c.TextoSeNaoBranco(30, ide.xdetretira, "ide.xdetretira conteudo invalido");
  // The payer sections come after the IDE line and say who pays.
  ide.Toma03.Toma = tmNull;
  // Each IDE line starts with no payer, so a payer from an earlier CT-e of the file is not carried
  // over.
  ide.Toma4.toma = tmNull;
}

void LerToma03(TDocumentoTXT& d, const TCamposTXT& c) {
  c.Codigo(1, d.CTe.Ide.Toma03.Toma,
           {{0, tmRemetente}, {1, tmExpedidor}, {2, tmRecebedor}, {3, tmDestinatario}},
           "ide.toma03.toma conteudo invalido");
}

void LerToma4(TDocumentoTXT& d, const TCamposTXT& c) {
  TToma4& t = d.CTe.Ide.Toma4;
  // TOMA4 accepts only the code 4; any other taker goes on an IDE.TOMA03 line.
  c.Codigo(1, t.toma, {{4, tmOutros}}, "ide.toma4.toma conteudo invalido");
  t.CNPJCPF = c.Preenchido(2, "ide.toma4.CNPJCPF conteudo invalido");
  t.IE = c.Preenchido(3, "ide.toma4.IE conteudo invalido");
  t.xNome = c.Preenchido(4, "ide.toma4.xNome conteudo invalido");
  t.xFant = c.Existente(5, "ide.toma4.xFant conteudo invalido");
  // The taker's address starts at field 6, after the four party fields and xFant, and its number
  // goes into xNum instead of nro.
  LerEndereco(c, 6, "Ide.Toma4.EnderToma.", t.EnderToma, t.EnderToma.xNum, {.nomeNumero = "xNum"});
}

void LerInfCteComp(TDocumentoTXT& d, const TCamposTXT& c) {
  d.CTe.infCteComp.Chave = c.Existente(1, "Erro da chave do CTe Complementar");
}

void LerEmit(TDocumentoTXT& d, const TCamposTXT& c) {
  TEmit& e = d.CTe.Emit;
  e.CNPJ = c.Preenchido(1, "emit.cpnj conteudo invalido");
  e.IE = c.Preenchido(2, "emit.ie conteudo invalido");
  e.xNome = c.Preenchido(3, "emit.xNome conteudo invalido");
  e.xFant = c.Existente(4, "emit.xFant conteudo invalido");
  // Address fields 5 to 14 and the phone at 15 are read first; CRT at 16 is read only when the
  // line has that field, so a line ending at field 15 is accepted.
  LerEndereco(c, 5, "emit.EnderEmit.", e.EnderEmit, e.EnderEmit.nro, {.xCpl = Regra::Existente});
  c.TextoSeNaoBranco(15, e.EnderEmit.fone, "emit.EnderEmit.fone conteudo invalido");
  if (c.Existe(16)) c.InteiroSeNaoBranco(16, e.CRT, "emit.CRT conteudo invalido");
}

void LerRem(TDocumentoTXT& d, const TCamposTXT& c) {
  TRem& r = d.CTe.Rem;
  r.CNPJCPF = c.Preenchido(1, "rem.CNPJCP conteudo invalido");
  r.IE = c.Preenchido(2, "rem.IE conteudo invalido");
  r.xNome = c.Preenchido(3, "rem.xNome conteudo invalido");
  r.xFant = c.Existente(4, "rem.xFant conteudo invalido");
  r.fone = c.Existente(5, "rem.fone conteudo invalido");
  // The sender's CEP is read only when not blank, and its complement and country are read with
  // Existente.
  LerEndereco(c, 6, "rem.EnderReme.", r.EnderReme, r.EnderReme.nro,
              {.xCpl = Regra::Existente, .CEP = Regra::SeNaoBranco, .xPais = Regra::Existente});
}

// Shared by LerInfNF, LerInfNFe and LerInfOutros, so every document line lands in the same infDoc
// of infCTeNorm.
TInfDoc& Documentos(TCTe& cte) {
  return Criar(cte.infCTeNorm).infDoc;
}

void LerInfNF(TDocumentoTXT& d, const TCamposTXT& c) {
  // Each REM.INFNF line appends a new invoice; repeated lines add invoices rather than overwrite.
  TInfNFCollectionItem& nf = Documentos(d.CTe).infNF.Add();
  // The line has no field for the model, which the authority requires to be 01 or 04: a paper
  // invoice sent this way is the common model 1/1A (04 is the rural producer's invoice).
  nf.modelo = 1;
  c.TextoOpcional(1, nf.nRoma);
  c.TextoOpcional(2, nf.nPed);
  nf.serie = c.Preenchido(3, "rem.infNF.serie conteudo invalido");
  nf.nDoc = c.Preenchido(4, "rem.infNF.nDoc conteudo invalido");
  nf.dEmi = c.Data(5, "rem.infNF.dEmi conteudo invalido");
  nf.vBC = c.Valor(6, "rem.infNF.vBC conteudo invalido");
  nf.vICMS = c.Valor(7, "rem.infNF.vICMS conteudo invalido");
  nf.vBCST = c.Valor(8, "rem.infNF.vBCST conteudo invalido");
  nf.vST = c.Valor(9, "rem.infNF.vST conteudo invalido");
  nf.vProd = c.Valor(10, "rem.infNF.vProd conteudo invalido");
  nf.vNF = c.Valor(11, "rem.infNF.vNF conteudo invalido");
  nf.nCFOP = c.Inteiro(12, "rem.infNF.nCFOP conteudo invalido");
  // The weight comes in whole units.
  nf.nPeso = Moeda::DeDouble(c.Inteiro(13, "rem.infNF.nPeso conteudo invalido"));
}

void LerInfNFe(TDocumentoTXT& d, const TCamposTXT& c) {
  TInfNFECollectionItem& nfe = Documentos(d.CTe).infNFe.Add();
  nfe.chave = c.Preenchido(1, "Rem.InfNFE.chave conteudo invalido");
  nfe.PIN = c.Existente(2, "Rem.InfNFE.PIN conteudo invalido");
}

void LerInfOutros(TDocumentoTXT& d, const TCamposTXT& c) {
  TInfOutrosCollectionItem& o = Documentos(d.CTe).infOutros.Add();
  const std::string msgTpDoc = "Rem.InfOutros.tpDoc conteudo invalido";
  o.tpDoc = c.Existente(1, msgTpDoc);
  // The code is compared as read, without trimming: "00" and "99" pass, while " 99" or "01" are
  // rejected.
  if (o.tpDoc != "00" && o.tpDoc != "99") TCamposTXT::Rejeitar(msgTpDoc);
  o.descOutros = c.Existente(2, "Rem.InfOutros.descOutros conteudo invalido");
  o.nDoc = c.Existente(3, "Rem.InfOutros.nDoc conteudo invalido");
  o.dEmi = c.Data(4, "Rem.InfOutros.dEmi conteudo invalido");
  c.ValorSeNaoBranco(5, o.vDocFisc, "Rem.InfOutros.vDocFisc conteudo invalido");
}

// The shipper and the receiver share their fields; only the names in the messages differ.
template <class TParte, class TEnd>
void LerExpedidorRecebedor(TParte& p, TEnd& endereco, const TCamposTXT& c, const std::string& parte,
                           const std::string& prefixoEndereco) {
  // The party fields take positions 1 to 4, so the address starts at field 5 with the default
  // forma.
  p.CNPJCPF = c.Preenchido(1, parte + ".CNPJCPF" + kInvalido);
  p.IE = c.Existente(2, parte + ".IE" + kInvalido);
  p.xNome = c.Preenchido(3, parte + ".xNome" + kInvalido);
  p.fone = c.Existente(4, parte + ".fone" + kInvalido);
  LerEndereco(c, 5, prefixoEndereco, endereco, endereco.nro);
}

void LerExped(TDocumentoTXT& d, const TCamposTXT& c) {
  // The shipper is reached through Criar, unlike the addressee, which is read straight into Dest.
  TExped& e = Criar(d.CTe.Exped);
  LerExpedidorRecebedor(e, e.EnderExped, c, "Exped", "exped.enderExped.");
}

void LerReceb(TDocumentoTXT& d, const TCamposTXT& c) {
  TReceb& r = Criar(d.CTe.Receb);
  LerExpedidorRecebedor(r, r.EnderReceb, c, "Receb", "receb.enderReceb.");
}

void LerDest(TDocumentoTXT& d, const TCamposTXT& c) {
  TDest& e = d.CTe.Dest;
  e.CNPJCPF = c.Preenchido(1, "Dest.CNPJCPF conteudo invalido");
  e.IE = c.Existente(2, "Dest.IE conteudo invalido");
  e.xNome = c.Preenchido(3, "Dest.xNome conteudo invalido");
  e.fone = c.Existente(4, "Dest.fone conteudo invalido");
  e.ISUF = c.Existente(5, "Dest.ISUF conteudo invalido");
  LerEndereco(c, 6, "dest.EnderDest.", e.EnderDest, e.EnderDest.nro);
}

void LerLocEnt(TDocumentoTXT& d, const TCamposTXT& c) {
  TLocEnt& l = d.CTe.Dest.locEnt;
  // Resetting first means a second DEST.LOCENT line keeps nothing from the first.
  l = TLocEnt{};
  l.CNPJCPF = c.Preenchido(1, "dest.locent.cnpjcpf conteudo invalido");
  l.xNome = c.Preenchido(2, "dest.locent.xNome conteudo invalido");
  l.xLgr = c.Preenchido(3, "dest.locent.xLgr conteudo invalido");
  l.nro = c.Preenchido(4, "dest.locent.nro conteudo invalido");
  l.xCpl = c.Existente(5, "dest.locent.xCpl conteudo invalido");
  l.xBairro = c.Preenchido(6, "dest.locent.xBairro conteudo invalido");
  l.cMun = c.Inteiro(7, "dest.locent.cMun conteudo invalido");
  l.xMun = c.Preenchido(8, "dest.locent.xMun conteudo invalido");
  l.UF = c.Preenchido(9, "dest.locent.UF conteudo invalido");
}

// Maps each section keyword to the reader of its line; the keyword comparison and lookup happen in
// the caller of SecoesIdentificacao.
constexpr TSecaoTXT kSecoes[] = {
    {kSecaoIde, LerIde},           {"IDE.TOMA03", LerToma03}, {"IDE.TOMA4", LerToma4},
    {"INFCTECOMP", LerInfCteComp}, {"EMIT", LerEmit},         {"REM", LerRem},
    {"REM.INFNF", LerInfNF},       {"REM.INFNFE", LerInfNFe}, {"REM.INFOUTROS", LerInfOutros},
    {"EXPED", LerExped},           {"RECEB", LerReceb},       {"DEST", LerDest},
    {"DEST.LOCENT", LerLocEnt},
};

}  // namespace

std::span<const TSecaoTXT> SecoesIdentificacao() {
  return kSecoes;
}

}  // namespace zv
