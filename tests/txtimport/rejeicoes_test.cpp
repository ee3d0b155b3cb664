// Every field check of the TXT sections, one broken line at a time: the import must stop with
// the field's own message.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "txtimport/linhas_txt.h"

using namespace zvtest;

namespace {

// The field is left out: the line ends before it.
constexpr const char* kFalta = nullptr;
// Breaks one field of a known-valid line per table row, by replacing its text or cutting the line
// before it. Then checks the short message from Rejeicao and that RejeicaoCompleta ends by naming
// the input line of the break. Rows for sections other than IDE get the valid IDE line in front,
// and rows listed in kAntes also get the line of the item they fill, so the broken field is the
// only fault. A last test joins every valid line into one document and expects it accepted, tying
// each table failure to its broken field alone.
const char* const kIndAlteraToma =
    "Conhec.CTe.infCteSub.indAlteraToma conteudo inválido. Pode ser 0 ou 1";

// One table row: the section keyword, the position of the field as TrocarCampo and CortarAntesDe
// take it, the replacement text or kFalta, and the whole message expected.
struct LinhaQuebrada {
  const char* palavra;
  int campo;
  const char* valor;  // kFalta: the line is cut before the field
  const char* mensagem;
};

// A std::string is built from valor only when it is set, since kFalta is a null pointer and
// constructing a string from it is undefined; such rows print "(missing)".
void PrintTo(const LinhaQuebrada& l, std::ostream* os) {
  *os << l.palavra << " field " << l.campo << " = "
      << (l.valor ? "\"" + std::string(l.valor) + "\"" : std::string("(missing)"));
}

// Sections that fill the last item of a list need that item first.
const std::map<std::string, std::string> kAntes = {
    {"INFCTENORM.RODO.OCC.EMIOCC", "INFCTENORM.RODO.OCC"},
    {"INFCTENORM.RODO.VEIC.LACRODO", "INFCTENORM.RODO.VEIC"},
    {"INFCTENORM.RODO.VEIC.PROP", "INFCTENORM.RODO.VEIC"},
};

// Starts from the valid line for the keyword, so each row differs from an accepted line in one
// field only.
std::string Quebrar(const LinhaQuebrada& l) {
  const std::string& valida = Linha(l.palavra);
  // kFalta makes the line end before the field, which exercises fields that must be present;
  // otherwise only that field's text changes.
  return l.valor ? TrocarCampo(valida, l.campo, l.valor) : CortarAntesDe(valida, l.campo);
}

// Values are picked to fail one way each: "12a" for numeric codes, two spaces for required text,
// "1.234,56" for amounts, out-of-range codes such as "9", a day that does not exist in its month
// or a month of 13, and "01" or "" for the one-character indAlteraToma flag. Several fields repeat
// to cover more than one refusal, as IDE field 9 with a date that lacks the time. Messages differ
// in case and accents between sections and are compared whole; the ICMS rows expect only the field
// path.
const LinhaQuebrada kLinhas[] = {
    {"IDE", 1, "12a", "ide.cUF conteudo invalido"},
    {"IDE", 3, "12a", "ide.CFOP conteudo invalido"},
    {"IDE", 4, "  ", "ide.natOp conteudo invalido"},
    {"IDE", 5, "9", "ide.forPag conteudo invalido"},
    {"IDE", 6, "  ", "ide.mod conteudo invalido"},
    {"IDE", 7, "12a", "ide.serie conteudo invalido"},
    {"IDE", 8, "12a", "ide.nCT conteudo invalido"},
    {"IDE", 9, "2024-5-7 14:30", "ide.dhEmi conteudo invalido"},
    {"IDE", 10, "9", "ide.tpImp conteudo invalido"},
    {"IDE", 11, "9", "ide.tpEmis conteudo invalido"},
    {"IDE", 12, "x", "ide.cDV conteudo invalido"},
    {"IDE", 13, "9", "ide.tpAmb conteudo invalido"},
    {"IDE", 14, "9", "ide.tpCTe conteudo invalido"},
    {"IDE", 15, "9", "ide.procEmi conteudo invalido"},
    {"IDE", 17, kFalta, "ide.refCTE conteudo invalido"},
    {"IDE", 18, "12a", "ide.cMunEnv conteudo invalido"},
    {"IDE", 19, "  ", "ide.xMunEnv conteudo invalido"},
    {"IDE", 20, "  ", "ide.UFEnv conteudo invalido"},
    {"IDE", 21, "9", "ide.modal conteudo invalido"},
    {"IDE", 22, "9", "ide.tpServ conteudo invalido"},
    {"IDE", 23, "12a", "ide.cMunIni conteudo invalido"},
    {"IDE", 24, "  ", "ide.xMunIni conteudo invalido"},
    {"IDE", 25, "  ", "ide.UFIni conteudo invalido"},
    {"IDE", 26, "12a", "ide.cMunFim conteudo invalido"},
    {"IDE", 27, "  ", "ide.xMunFim conteudo invalido"},
    {"IDE", 28, "  ", "ide.UFFim conteudo invalido"},
    {"IDE", 29, "9", "ide.retira conteudo invalido"},
    {"IDE", 30, kFalta, "ide.xdetretira conteudo invalido"},
    {"IDE", 1, kFalta, "ide.cUF conteudo invalido"},
    {"IDE", 9, "2024-02-30 10:00", "ide.dhEmi conteudo invalido"},
    {"IDE", 9, "2024-05-07", "ide.dhEmi conteudo invalido"},
    {"IDE", 11, "4", "ide.tpEmis conteudo invalido"},
    {"IDE", 11, "5", "ide.tpEmis conteudo invalido"},
    {"IDE", 21, "6", "ide.modal conteudo invalido"},
    {"IDE", 13, "0", "ide.tpAmb conteudo invalido"},
    {"IDE.TOMA03", 1, "4", "ide.toma03.toma conteudo invalido"},
    {"IDE.TOMA03", 1, "", "ide.toma03.toma conteudo invalido"},
    {"IDE.TOMA03", 1, kFalta, "ide.toma03.toma conteudo invalido"},
    {"IDE.TOMA4", 1, "3", "ide.toma4.toma conteudo invalido"},
    {"IDE.TOMA4", 2, "  ", "ide.toma4.CNPJCPF conteudo invalido"},
    {"IDE.TOMA4", 3, "  ", "ide.toma4.IE conteudo invalido"},
    {"IDE.TOMA4", 4, "  ", "ide.toma4.xNome conteudo invalido"},
    {"IDE.TOMA4", 5, kFalta, "ide.toma4.xFant conteudo invalido"},
    {"IDE.TOMA4", 6, "  ", "Ide.Toma4.EnderToma.xLgr conteudo invalido"},
    {"IDE.TOMA4", 7, "  ", "Ide.Toma4.EnderToma.xNum conteudo invalido"},
    {"IDE.TOMA4", 8, kFalta, "Ide.Toma4.EnderToma.xCpl conteudo invalido"},
    {"IDE.TOMA4", 9, "  ", "Ide.Toma4.EnderToma.xBairro conteudo invalido"},
    {"IDE.TOMA4", 10, "12a", "Ide.Toma4.EnderToma.cMun conteudo invalido"},
    {"IDE.TOMA4", 11, "  ", "Ide.Toma4.EnderToma.xMun conteudo invalido"},
    {"IDE.TOMA4", 12, "12a", "Ide.Toma4.EnderToma.CEP conteudo invalido"},
    {"IDE.TOMA4", 13, "  ", "Ide.Toma4.EnderToma.UF conteudo invalido"},
    {"IDE.TOMA4", 14, "x", "Ide.Toma4.EnderToma.cPais conteudo invalido"},
    {"IDE.TOMA4", 15, kFalta, "Ide.Toma4.EnderToma.xPais conteudo invalido"},
    {"INFCTECOMP", 1, kFalta, "Erro da chave do CTe Complementar"},
    {"EMIT", 1, "  ", "emit.cpnj conteudo invalido"},
    {"EMIT", 2, "  ", "emit.ie conteudo invalido"},
    {"EMIT", 3, "  ", "emit.xNome conteudo invalido"},
    {"EMIT", 4, kFalta, "emit.xFant conteudo invalido"},
    {"EMIT", 5, "  ", "emit.EnderEmit.xLgr conteudo invalido"},
    {"EMIT", 6, "  ", "emit.EnderEmit.nro conteudo invalido"},
    {"EMIT", 7, kFalta, "emit.EnderEmit.xCpl conteudo invalido"},
    {"EMIT", 8, "  ", "emit.EnderEmit.xBairro conteudo invalido"},
    {"EMIT", 9, "12a", "emit.EnderEmit.cMun conteudo invalido"},
    {"EMIT", 10, "  ", "emit.EnderEmit.xMun conteudo invalido"},
    {"EMIT", 11, "12a", "emit.EnderEmit.CEP conteudo invalido"},
    {"EMIT", 12, "  ", "emit.EnderEmit.UF conteudo invalido"},
    {"EMIT", 13, "x", "emit.EnderEmit.cPais conteudo invalido"},
    {"EMIT", 14, kFalta, "emit.EnderEmit.xPais conteudo invalido"},
    {"EMIT", 15, kFalta, "emit.EnderEmit.fone conteudo invalido"},
    {"EMIT", 16, "x", "emit.CRT conteudo invalido"},
    {"REM", 1, "  ", "rem.CNPJCP conteudo invalido"},
    {"REM", 2, "  ", "rem.IE conteudo invalido"},
    {"REM", 3, "  ", "rem.xNome conteudo invalido"},
    {"REM", 4, kFalta, "rem.xFant conteudo invalido"},
    {"REM", 5, kFalta, "rem.fone conteudo invalido"},
    {"REM", 6, "  ", "rem.EnderReme.xLgr conteudo invalido"},
    {"REM", 7, "  ", "rem.EnderReme.nro conteudo invalido"},
    {"REM", 8, kFalta, "rem.EnderReme.xCpl conteudo invalido"},
    {"REM", 9, "  ", "rem.EnderReme.xBairro conteudo invalido"},
    {"REM", 10, "12a", "rem.EnderReme.cMun conteudo invalido"},
    {"REM", 11, "  ", "rem.EnderReme.xMun conteudo invalido"},
    {"REM", 12, "x", "rem.EnderReme.CEP conteudo invalido"},
    {"REM", 13, "  ", "rem.EnderReme.UF conteudo invalido"},
    {"REM", 14, "x", "rem.EnderReme.cPais conteudo invalido"},
    {"REM", 15, kFalta, "rem.EnderReme.xPais conteudo invalido"},
    {"REM.INFNF", 3, "  ", "rem.infNF.serie conteudo invalido"},
    {"REM.INFNF", 4, "  ", "rem.infNF.nDoc conteudo invalido"},
    {"REM.INFNF", 5, "2024-13-01", "rem.infNF.dEmi conteudo invalido"},
    {"REM.INFNF", 6, "1.234,56", "rem.infNF.vBC conteudo invalido"},
    {"REM.INFNF", 7, "1.234,56", "rem.infNF.vICMS conteudo invalido"},
    {"REM.INFNF", 8, "1.234,56", "rem.infNF.vBCST conteudo invalido"},
    {"REM.INFNF", 9, "1.234,56", "rem.infNF.vST conteudo invalido"},
    {"REM.INFNF", 10, "1.234,56", "rem.infNF.vProd conteudo invalido"},
    {"REM.INFNF", 11, "1.234,56", "rem.infNF.vNF conteudo invalido"},
    {"REM.INFNF", 12, "12a", "rem.infNF.nCFOP conteudo invalido"},
    {"REM.INFNF", 13, "840.5", "rem.infNF.nPeso conteudo invalido"},
    {"REM.INFNFE", 1, "  ", "Rem.InfNFE.chave conteudo invalido"},
    {"REM.INFNFE", 2, kFalta, "Rem.InfNFE.PIN conteudo invalido"},
    {"REM.INFOUTROS", 1, "10", "Rem.InfOutros.tpDoc conteudo invalido"},
    {"REM.INFOUTROS", 2, kFalta, "Rem.InfOutros.descOutros conteudo invalido"},
    {"REM.INFOUTROS", 3, kFalta, "Rem.InfOutros.nDoc conteudo invalido"},
    {"REM.INFOUTROS", 4, "2024-13-01", "Rem.InfOutros.dEmi conteudo invalido"},
    {"REM.INFOUTROS", 5, "1,2,3", "Rem.InfOutros.vDocFisc conteudo invalido"},
    {"REM.INFOUTROS", 1, "9", "Rem.InfOutros.tpDoc conteudo invalido"},
    {"REM.INFOUTROS", 1, " 99", "Rem.InfOutros.tpDoc conteudo invalido"},
    {"EXPED", 1, "  ", "Exped.CNPJCPF conteudo invalido"},
    {"RECEB", 1, "  ", "Receb.CNPJCPF conteudo invalido"},
    {"EXPED", 2, kFalta, "Exped.IE conteudo invalido"},
    {"RECEB", 2, kFalta, "Receb.IE conteudo invalido"},
    {"EXPED", 3, "  ", "Exped.xNome conteudo invalido"},
    {"RECEB", 3, "  ", "Receb.xNome conteudo invalido"},
    {"EXPED", 4, kFalta, "Exped.fone conteudo invalido"},
    {"RECEB", 4, kFalta, "Receb.fone conteudo invalido"},
    {"EXPED", 5, "  ", "exped.enderExped.xLgr conteudo invalido"},
    {"RECEB", 5, "  ", "receb.enderReceb.xLgr conteudo invalido"},
    {"EXPED", 6, "  ", "exped.enderExped.nro conteudo invalido"},
    {"RECEB", 6, "  ", "receb.enderReceb.nro conteudo invalido"},
    {"EXPED", 7, kFalta, "exped.enderExped.xCpl conteudo invalido"},
    {"RECEB", 7, kFalta, "receb.enderReceb.xCpl conteudo invalido"},
    {"EXPED", 8, "  ", "exped.enderExped.xBairro conteudo invalido"},
    {"RECEB", 8, "  ", "receb.enderReceb.xBairro conteudo invalido"},
    {"EXPED", 9, "12a", "exped.enderExped.cMun conteudo invalido"},
    {"RECEB", 9, "12a", "receb.enderReceb.cMun conteudo invalido"},
    {"EXPED", 10, "  ", "exped.enderExped.xMun conteudo invalido"},
    {"RECEB", 10, "  ", "receb.enderReceb.xMun conteudo invalido"},
    {"EXPED", 11, "12a", "exped.enderExped.CEP conteudo invalido"},
    {"RECEB", 11, "12a", "receb.enderReceb.CEP conteudo invalido"},
    {"EXPED", 12, "  ", "exped.enderExped.UF conteudo invalido"},
    {"RECEB", 12, "  ", "receb.enderReceb.UF conteudo invalido"},
    {"EXPED", 13, "x", "exped.enderExped.cPais conteudo invalido"},
    {"RECEB", 13, "x", "receb.enderReceb.cPais conteudo invalido"},
    {"EXPED", 14, kFalta, "exped.enderExped.xPais conteudo invalido"},
    {"RECEB", 14, kFalta, "receb.enderReceb.xPais conteudo invalido"},
    {"DEST", 1, "  ", "Dest.CNPJCPF conteudo invalido"},
    {"DEST", 2, kFalta, "Dest.IE conteudo invalido"},
    {"DEST", 3, "  ", "Dest.xNome conteudo invalido"},
    {"DEST", 4, kFalta, "Dest.fone conteudo invalido"},
    {"DEST", 5, kFalta, "Dest.ISUF conteudo invalido"},
    {"DEST", 6, "  ", "dest.EnderDest.xLgr conteudo invalido"},
    {"DEST", 7, "  ", "dest.EnderDest.nro conteudo invalido"},
    {"DEST", 8, kFalta, "dest.EnderDest.xCpl conteudo invalido"},
    {"DEST", 9, "  ", "dest.EnderDest.xBairro conteudo invalido"},
    {"DEST", 10, "12a", "dest.EnderDest.cMun conteudo invalido"},
    {"DEST", 11, "  ", "dest.EnderDest.xMun conteudo invalido"},
    {"DEST", 12, "12a", "dest.EnderDest.CEP conteudo invalido"},
    {"DEST", 13, "  ", "dest.EnderDest.UF conteudo invalido"},
    {"DEST", 14, "x", "dest.EnderDest.cPais conteudo invalido"},
    {"DEST", 15, kFalta, "dest.EnderDest.xPais conteudo invalido"},
    {"DEST.LOCENT", 1, "  ", "dest.locent.cnpjcpf conteudo invalido"},
    {"DEST.LOCENT", 2, "  ", "dest.locent.xNome conteudo invalido"},
    {"DEST.LOCENT", 3, "  ", "dest.locent.xLgr conteudo invalido"},
    {"DEST.LOCENT", 4, "  ", "dest.locent.nro conteudo invalido"},
    {"DEST.LOCENT", 5, kFalta, "dest.locent.xCpl conteudo invalido"},
    {"DEST.LOCENT", 6, "  ", "dest.locent.xBairro conteudo invalido"},
    {"DEST.LOCENT", 7, "12a", "dest.locent.cMun conteudo invalido"},
    {"DEST.LOCENT", 8, "  ", "dest.locent.xMun conteudo invalido"},
    {"DEST.LOCENT", 9, "  ", "dest.locent.UF conteudo invalido"},
    {"VPREST", 1, "1.234,56", "vPrest.vTPrest conteudo invalido"},
    {"VPREST", 2, "1.234,56", "vPrest.vRec conteudo invalido"},
    {"VPREST.COMP", 1, kFalta, "vPrest.Comp.xNome conteudo invalido"},
    {"VPREST.COMP", 2, kFalta, "vPrest.Comp.vComp conteudo invalido"},
    {"VPREST.COMP", 2, "abc", "vPrest.Comp.vComp conteudo invalido"},
    {"IMP.ICMS00", 1, "1.234,56", "imp.ICMS.CST00.vBC"},
    {"IMP.ICMS00", 2, "1.234,56", "imp.ICMS.CST00.pICMS"},
    {"IMP.ICMS00", 3, kFalta, "imp.ICMS.CST00.vICMS"},
    {"IMP.ICMS20", 1, "1.234,56", "imp.ICMS.CST20.pRedBC"},
    {"IMP.ICMS20", 2, "1.234,56", "imp.ICMS.CST20.vBC"},
    {"IMP.ICMS20", 3, "1.234,56", "imp.ICMS.CST20.pICMS"},
    {"IMP.ICMS20", 4, "1.234,56", "imp.ICMS.CST20.vICMS"},
    {"IMP.ICMS45", 1, "45", "imp.ICMS.CST45.CST conteudo invalido"},
    {"IMP.ICMS45", 1, "00", "imp.ICMS.CST45.CST conteudo invalido"},
    {"IMP.ICMS45", 1, kFalta, "imp.ICMS.CST45.CST conteudo invalido"},
    {"IMP.ICMS60", 1, "x", "imp.ICMS.CST60.vBCSTRet"},
    {"IMP.ICMS60", 2, "1.234,56", "imp.ICMS.CST60.vICMSSTRet"},
    {"IMP.ICMS60", 3, "1.234,56", "imp.ICMS.CST60.pICMSSTRet"},
    {"IMP.ICMS90", 1, "x", "imp.ICMS.CST90.pRedBC"},
    {"IMP.ICMS90", 2, "1.234,56", "imp.ICMS.CST90.vBC"},
    {"IMP.ICMS90", 3, "1.234,56", "imp.ICMS.CST90.pICMS"},
    {"IMP.ICMS90", 4, "1.234,56", "imp.ICMS.CST90.vICMS"},
    {"IMP.ICMSOUTRAUF", 2, "1.234,56", "imp.ICMS.ICMSOUTRAUF.vBCOutraUF"},
    {"IMP.ICMSOUTRAUF", 3, "1.234,56", "imp.ICMS.ICMSOUTRAUF.pICMSOutraUF"},
    {"IMP.ICMSOUTRAUF", 4, "1.234,56", "imp.ICMS.ICMSOUTRAUF.vICMSOutraUF"},
    {"IMP", 1, kFalta, "imp.infAdFisco conteudo invalido"},
    {"IMP.ICMSUFFIM", 1, "1.234,56", "imp.ICMSUFFim.vBCUFFim"},
    {"IMP.ICMSUFFIM", 2, "1.234,56", "imp.ICMSUFFim.pFCPUFFim"},
    {"IMP.ICMSUFFIM", 3, "1.234,56", "imp.ICMSUFFim.pICMSUFFim"},
    {"IMP.ICMSUFFIM", 4, "1.234,56", "imp.ICMSUFFim.pICMSInter"},
    {"IMP.ICMSUFFIM", 5, "1.234,56", "imp.ICMSUFFim.pICMSInterPart"},
    {"IMP.ICMSUFFIM", 6, "1.234,56", "imp.ICMSUFFim.vFCPUFFim"},
    {"IMP.ICMSUFFIM", 7, "1.234,56", "imp.ICMSUFFim.vICMSUFFim"},
    {"IMP.ICMSUFFIM", 8, "1.234,56", "imp.ICMSUFFim.vICMSUFIni"},
    {"INFCTENORM.INFCARGA", 1, "1.234,56", "infctenorm.infCarga.vMerc conteudo invalido"},
    {"INFCTENORM.INFCARGA", 2, "  ", "infctenorm.infCarga.proPred conteudo invalido"},
    {"INFCTENORM.INFCARGA", 3, kFalta, "infctenorm.infCarga.xOutCat conteudo invalido"},
    {"INFCTENORM.INFCARGA.INFQ", 1, "9", "InfCarga.InfQ.cUnid conteudo invalido"},
    {"INFCTENORM.INFCARGA.INFQ", 2, "  ", "InfCarga.InfQ.tpMed conteudo invalido"},
    {"INFCTENORM.INFCARGA.INFQ", 3, "1.234,56", "InfCarga.InfQ.qCarga conteudo invalido"},
    {"INFCTENORM.SEG", 1, "9", "InfSeg.respSeg conteudo invalido"},
    {"INFCTENORM.SEG", 2, kFalta, "InfSeg.xSeg conteudo invalido"},
    {"INFCTENORM.SEG", 3, kFalta, "InfSeg.nApol conteudo invalido"},
    {"INFCTENORM.SEG", 4, kFalta, "InfSeg.nAver conteudo invalido"},
    {"INFCTENORM.SEG", 5, "1,2,3", "InfSeg.vMerc conteudo invalido"},
    {"INFCTENORM.SEG", 1, "6", "InfSeg.respSeg conteudo invalido"},
    {"INFCTENORM.INFCTESUB", 2, "S", kIndAlteraToma},
    {"INFCTENORM.INFCTESUB", 2, "", kIndAlteraToma},
    {"INFCTENORM.INFCTESUB", 2, "01", kIndAlteraToma},
    {"COMPL", 1, kFalta, "compl.xObs conteudo invalido"},
    {"MSGEXCLEMISSOR", 1, kFalta, "msgexclemissor conteudo invalido"},
    {"INFCTENORM.RODO", 1, kFalta, "Rodo.RNTRC conteudo invalido"},
    {"INFCTENORM.RODO", 2, "2024-13-01", "Rodo.dPrev conteudo invalido"},
    {"INFCTENORM.RODO", 3, "9", "Rodo.Lota conteudo invalido"},
    {"INFCTENORM.RODO", 3, "2", "Rodo.Lota conteudo invalido"},
    {"INFCTENORM.RODO.CTRB", 1, "x", "rodo.ctrb.serie conteudo invalido"},
    {"INFCTENORM.RODO.CTRB", 2, kFalta, "rodo.ctrb.nCTRB conteudo invalido"},
    {"INFCTENORM.RODO.OCC", 1, "  ", "rodo.occ.serie conteudo invalido"},
    {"INFCTENORM.RODO.OCC", 2, "12a", "rodo.occ.nOCC conteudo invalido"},
    {"INFCTENORM.RODO.OCC", 3, "2024-13-01", "rodo.occ.dEmi conteudo invalido"},
    {"INFCTENORM.RODO.OCC.EMIOCC", 1, kFalta, "rodo.occ.emiocc.CPNJ conteudo inválido"},
    {"INFCTENORM.RODO.OCC.EMIOCC", 2, kFalta, "rodo.occ.emiocc.cInt conteudo inválido"},
    {"INFCTENORM.RODO.OCC.EMIOCC", 3, kFalta, "rodo.occ.emiocc.IE conteudo inválido"},
    {"INFCTENORM.RODO.OCC.EMIOCC", 4, kFalta, "rodo.occ.emiocc.UF conteudo inválido"},
    {"INFCTENORM.RODO.OCC.EMIOCC", 5, kFalta, "rodo.occ.emiocc.fone conteudo inválido"},
    {"INFCTENORM.RODO.VALEPED", 1, kFalta, "valePed.CNPJForn conteudo inválido"},
    {"INFCTENORM.RODO.VALEPED", 2, kFalta, "valePed.nCompra conteudo inválido"},
    {"INFCTENORM.RODO.VALEPED", 3, kFalta, "valePed.CNPJPg conteudo inválido"},
    {"INFCTENORM.RODO.VALEPED", 4, "1,2,3", "valePed.vValePed conteudo invalido"},
    {"INFCTENORM.RODO.MOTO", 1, kFalta, "rodo.moto.xNome conteudo invalido"},
    {"INFCTENORM.RODO.MOTO", 2, kFalta, "rod.moto.CPF conteudo invalido"},
    {"INFCTENORM.RODO.VEIC", 1, kFalta, "rodo.veic.cInt conteudo invalido"},
    {"INFCTENORM.RODO.VEIC", 2, kFalta, "rodo.veic.RENAVAM conteudo invalido"},
    {"INFCTENORM.RODO.VEIC", 3, kFalta, "rodo.veic.placa conteudo invalido"},
    {"INFCTENORM.RODO.VEIC", 4, "12a", "rodo.veic.tara conteudo invalido"},
    {"INFCTENORM.RODO.VEIC", 5, "12a", "rodo.veic.capKG conteudo invalido"},
    {"INFCTENORM.RODO.VEIC", 6, "12a", "rodo.veic.capM3 conteudo invalido"},
    {"INFCTENORM.RODO.VEIC", 7, "X", "rodo.veic.tpProp conteudo invalido"},
    {"INFCTENORM.RODO.VEIC", 8, "9", "rodo.veic.tpVeic conteudo invalido"},
    {"INFCTENORM.RODO.VEIC", 9, "9", "rodo.veic.tpRod conteudo invalido"},
    {"INFCTENORM.RODO.VEIC", 10, "9", "rodo.veic.tpCar conteudo invalido"},
    {"INFCTENORM.RODO.VEIC", 11, kFalta, "rodo.veic.UF conteudo invalido"},
    {"INFCTENORM.RODO.VEIC", 7, "", "rodo.veic.tpProp conteudo invalido"},
    {"INFCTENORM.RODO.VEIC.LACRODO", 1, kFalta, "rodo.lacRodo.nLacre conteudo invalido"},
    {"INFCTENORM.RODO.VEIC.PROP", 1, "  ", "rodo.prop.cnpjcpf conteudo invalido"},
    {"INFCTENORM.RODO.VEIC.PROP", 2, "  ", "rodo.prop.rntrc conteudo invalido"},
    {"INFCTENORM.RODO.VEIC.PROP", 3, "  ", "rodo.prop.xNome conteudo invalido"},
    {"INFCTENORM.RODO.VEIC.PROP", 4, kFalta, "rodo.prop.IE conteudo invalido"},
    {"INFCTENORM.RODO.VEIC.PROP", 5, kFalta, "rodo.prop.UF conteudo invalido"},
    {"INFCTENORM.RODO.VEIC.PROP", 6, "9", "rodo.prop.tpProp conteudo invalido"},
};

// Parameterized over kLinhas; each row builds and imports its own document.
class RejeicaoDeCampo : public ::testing::TestWithParam<LinhaQuebrada> {};

TEST_P(RejeicaoDeCampo, ParaAImportacaoComAMensagemDoCampo) {
  const LinhaQuebrada& l = GetParam();
  std::string texto;
  // IDE rows break the IDE line itself, so only other sections get the valid IDE line in front.
  if (std::string(l.palavra) != "IDE") {
    texto = kIde + "\n";
    const auto antes = kAntes.find(l.palavra);
    // Sections that fill the last item of a list get that item's valid line first; otherwise the
    // import would stop on the missing item before it reached the broken field.
    if (antes != kAntes.end()) texto += Linha(antes->second) + "\n";
  }
  // Every line ends with a break, which the line count below relies on.
  texto += Quebrar(l) + "\n";
  // Streaming the text shows the whole document in the failure output.
  EXPECT_EQ(Rejeicao(texto), l.mensagem) << texto;
  // The line of the broken field is named at the end.
  const std::string completa = RejeicaoCompleta(texto);
  // The broken line is the last one, so its number equals the count of breaks: IDE, parent and
  // broken line give " (linha 3)", an IDE row alone gives " (linha 1)".
  const std::string linha =
      " (linha " + std::to_string(std::count(texto.begin(), texto.end(), '\n')) + ")";
  // min keeps the start passed to substr inside the message: a message shorter than the suffix is
  // compared whole and the check fails instead of substr throwing std::out_of_range.
  EXPECT_EQ(completa.substr(completa.size() - std::min(completa.size(), linha.size())), linha)
      << completa;
}

// The third argument names each case from its row instead of a bare index, so a failure shows the
// section and field that broke.
INSTANTIATE_TEST_SUITE_P(Secoes, RejeicaoDeCampo, ::testing::ValuesIn(kLinhas),
                         [](const ::testing::TestParamInfo<LinhaQuebrada>& info) {
                           // Test names may not contain dots, so "INFCTENORM.RODO.VEIC" becomes
                           // "INFCTENORM_RODO_VEIC".
                           std::string nome = info.param.palavra;
                           for (char& c : nome)
                             if (c == '.') c = '_';
                           // The row index is appended because keyword and field repeat, as in the
                           // three IDE field 9 rows, and googletest refuses duplicate names; row 7
                           // of VEIC gives INFCTENORM_RODO_VEIC_7_ followed by its index.
                           return nome + "_" + std::to_string(info.param.campo) + "_" +
                                  std::to_string(info.index);
                         });

// The valid lines the table breaks are themselves accepted, all of them in one document.
TEST(RejeicaoDeCampo, LinhasValidasSaoAceitas) {
  // kIde already opens the document, so the IDE entry of LinhasValidas is skipped below to keep a
  // single IDE line.
  std::string texto = kIde + "\n";
  for (const auto& [palavra, linha] : LinhasValidas())
    if (palavra != "IDE") texto += linha + "\n";
  // An empty message means every line passed, parents and children alike, in the order
  // LinhasValidas yields them.
  EXPECT_EQ(Rejeicao(texto), "");
}

}  // namespace
