// The party connections of the DACTE: issuer, sender, addressee, payer, shipper and receiver.
#include "platform/formatacao.h"
#include "platform/texto.h"
#include "printing/cte_report.h"

namespace zv {

namespace {

// The address columns of a party, from any of the model's address kinds.
struct Endereco {
  // The number is passed separately from the address because the payer's address keeps it in xNum
  // while the other parties use nro. The country is resolved once here through PaisImpresso.
  template <class E>
  Endereco(const E& e, std::string numero)
      : xLgr(e.xLgr),
        nro(std::move(numero)),
        xCpl(e.xCpl),
        xBairro(e.xBairro),
        xMun(e.xMun),
        UF(e.UF),
        xPais(PaisImpresso(e.xPais, e.cPais, e.UF)),
        CEP(e.CEP) {}

  // Street, number, complement (when given) and district on one line.
  std::string Linha() const {
    // A complement that is blank after trimming is left out, and a kept one is appended untrimmed.
    // The district is always trimmed, so "Rua A", "10", "", " Centro " gives "Rua A, 10 - Centro".
    std::string s = xLgr + ", " + nro;
    if (!Trim(xCpl).empty()) s += " - " + xCpl;
    return s + " - " + Trim(xBairro);
  }
  // xLgr, nro, xCpl, xBairro, cMun (always empty), xMun, CEP, UF, xPais.
  void Escrever(TConexaoPersonalizada& c) const {
    // These nine columns, in this order, match xLgr through xPais in kColunasParte and in the
    // issuer's and sender's column lists.
    c.EscreverTexto(xLgr);
    c.EscreverTexto(nro);
    c.EscreverTexto(xCpl);
    c.EscreverTexto(xBairro);
    // The cMun column is declared in every party layout but always receives an empty string.
    c.EscreverTexto("");
    c.EscreverTexto(xMun);
    c.EscreverTexto(FormatarCEP(CEP));
    c.EscreverTexto(UF);
    c.EscreverTexto(xPais);
  }

  // The country as the address names it; an address of a Brazilian state that names none is in
  // Brazil.
  static std::string PaisImpresso(const std::string& xPais, int cPais, const std::string& UF) {
    // A named country wins once trimmed. Without one, cPais 0 or 1058 with UF "SP" gives "BRASIL",
    // while UF "EX", an empty UF or another country code gives an empty string.
    if (!Trim(xPais).empty()) return Trim(xPais);
    const bool brasileiro = (cPais == 0 || cPais == kCodigoBrasil) && !UF.empty() && UF != "EX";
    return brasileiro ? "BRASIL" : "";
  }
  static constexpr int kCodigoBrasil = 1058;

  std::string xLgr, nro, xCpl, xBairro, xMun, UF, xPais;
  int CEP = 0;
};

// This is the issuer's one-line address, with CEP, city and state added. Unlike Endereco::Linha,
// the district is not trimmed here.
std::string EnderecoEmitente(const TEnderEmit& e) {
  std::string s = e.xLgr + ", " + e.nro;
  if (!Trim(e.xCpl).empty()) s += " - " + e.xCpl;
  return s + " - " + e.xBairro + " - CEP " + FormatarCEP(e.CEP) + " - " + e.xMun + " (" + e.UF +
         ")";
}

// The fifteen columns of the addressee, payer, shipper and receiver.
void EscreverParte(TConexaoPersonalizada& c, const std::string& CNPJCPF, const std::string& IE,
                   const std::string& ISUF, const std::string& xNome, const std::string& fone,
                   const Endereco& endereco) {
  // The write order is five identity columns, the nine address columns and then end_desc, 15 in
  // all, matching kColunasParte entry for entry.
  c.EscreverTexto(FormatarCNPJCPF(CNPJCPF));
  c.EscreverTexto(IE);
  c.EscreverTexto(ISUF);
  c.EscreverTexto(xNome);
  c.EscreverTexto(FormatarFone(fone));
  endereco.Escrever(c);
  c.EscreverTexto(endereco.Linha());
}

// The same count sizes kColunasParte and sets how many blanks rec_expGetRow writes for an absent
// party, so the two stay in step.
constexpr int kColunasPorParte = 15;

// Column endings of a party block with their widths.
constexpr std::pair<const char*, int> kColunasParte[kColunasPorParte] = {
    {"CNPJ", 20}, {"IE", 20},  {"ISUF", 20}, {"xNome", 60},   {"fone", 20},
    {"xLgr", 60}, {"nro", 60}, {"xCpl", 60}, {"xBairro", 60}, {"cMun", 7},
    {"xMun", 60}, {"CEP", 10}, {"UF", 2},    {"xPais", 60},   {"end_desc", 999}};

}  // namespace

void TdmCTeReport::rvccCTe_emitOpen(TConexaoPersonalizada& c) {
  c.DefinirLinhas(1);
}

// The issuer layout has 16 columns in its own order: no ISUF, fone after the address, and logotipo
// and RNTRC at the end. emitGetRow must write in exactly this sequence.
void TdmCTeReport::rvccCTe_emitGetCols(TConexaoPersonalizada& c) {
  static const std::pair<const char*, int> kColunas[] = {
      {"CNPJ", 20}, {"IE", 20},        {"xNome", 60},     {"xLgr", 60},
      {"nro", 60},  {"xCpl", 60},      {"xBairro", 60},   {"cMun", 7},
      {"xMun", 60}, {"CEP", 10},       {"UF", 2},         {"xPais", 60},
      {"fone", 20}, {"end_desc", 999}, {"logotipo", 255}, {"RNTRC", 10}};
  for (const auto& [nome, largura] : kColunas) c.DefinirColuna(nome, TTipoColuna::Texto, largura);
}

void TdmCTeReport::rvccCTe_emitGetRow(TConexaoPersonalizada& c) {
  const TCTe& cte = DocumentoAtual();
  const TEmit& emit = cte.Emit;
  const TEnderEmit& e = emit.EnderEmit;
  c.EscreverTexto(FormatarCNPJCPF(emit.CNPJ));
  c.EscreverTexto(emit.IE);
  c.EscreverTexto(emit.xNome);
  Endereco(e, e.nro).Escrever(c);
  c.EscreverTexto(FormatarFone(e.fone));
  c.EscreverTexto(EnderecoEmitente(e));
  c.EscreverTexto(Logotipo);
  c.EscreverTexto(cte.Rodo.RNTRC);
}

// The sender has no ISUF, so it declares 14 columns and writes them inline instead of through
// EscreverParte.
void TdmCTeReport::rvccCTe_remGetCols(TConexaoPersonalizada& c) {
  static const std::pair<const char*, int> kColunas[] = {
      {"CNPJ", 20}, {"IE", 20},   {"xNome", 60},   {"fone", 20},     {"xLgr", 60},
      {"nro", 60},  {"xCpl", 60}, {"xBairro", 60}, {"cMun", 7},      {"xMun", 60},
      {"CEP", 10},  {"UF", 2},    {"xPais", 60},   {"end_desc", 999}};
  for (const auto& [nome, largura] : kColunas) c.DefinirColuna(nome, TTipoColuna::Texto, largura);
}

void TdmCTeReport::rvccCTe_remGetRow(TConexaoPersonalizada& c) {
  const TRem& rem = DocumentoAtual().Rem;
  const Endereco endereco(rem.EnderReme, rem.EnderReme.nro);
  c.EscreverTexto(FormatarCNPJCPF(rem.CNPJCPF));
  c.EscreverTexto(rem.IE);
  c.EscreverTexto(rem.xNome);
  c.EscreverTexto(FormatarFone(rem.fone));
  endereco.Escrever(c);
  c.EscreverTexto(endereco.Linha());
}

void TdmCTeReport::rvccCTe_destGetCols(TConexaoPersonalizada& c) {
  for (const auto& [nome, largura] : kColunasParte)
    c.DefinirColuna(nome, TTipoColuna::Texto, largura);
}

void TdmCTeReport::rvccCTe_destGetRow(TConexaoPersonalizada& c) {
  const TDest& dest = DocumentoAtual().Dest;
  EscreverParte(c, dest.CNPJCPF, dest.IE, dest.ISUF, dest.xNome, dest.fone,
                Endereco(dest.EnderDest, dest.EnderDest.nro));
}

// The payer block has a row only for tmOutros. For any other toma value it prints nothing.
void TdmCTeReport::rvccCTe_tomOpen(TConexaoPersonalizada& c) {
  c.DefinirLinhas(DocumentoAtual().Ide.Toma4.toma == tmOutros ? 1 : 0);
}

void TdmCTeReport::rvccCTe_tomGetRow(TConexaoPersonalizada& c) {
  const TToma4& toma = DocumentoAtual().Ide.Toma4;
  // The payer has no ISUF, so an empty one is written, and its number comes from xNum.
  EscreverParte(c, toma.CNPJCPF, toma.IE, "", toma.xNome, toma.fone,
                Endereco(toma.EnderToma, toma.EnderToma.xNum));
}

void TdmCTeReport::rvccCTe_rec_expOpen(TConexaoPersonalizada& c) {
  const TCTe& cte = DocumentoAtual();
  // There is one row when either party exists, and the row always carries both blocks.
  c.DefinirLinhas(cte.Exped || cte.Receb ? 1 : 0);
}

void TdmCTeReport::rvccCTe_rec_expGetCols(TConexaoPersonalizada& c) {
  // This declares 30 columns: the shipper's 15 with "exp_" first, then the receiver's with "rec_".
  // rec_expGetRow writes the parties in that same order.
  for (const char* prefixo : {"exp_", "rec_"})
    for (const auto& [nome, largura] : kColunasParte)
      c.DefinirColuna(std::string(prefixo) + nome, TTipoColuna::Texto, largura);
}

void TdmCTeReport::rvccCTe_rec_expGetRow(TConexaoPersonalizada& c) {
  const TCTe& cte = DocumentoAtual();
  // An absent party leaves its columns empty.
  auto vazia = [&c] {
    for (int i = 0; i < kColunasPorParte; ++i) c.EscreverTexto("");
  };
  if (const TExped* e = cte.Exped.get()) {
    EscreverParte(c, e->CNPJCPF, e->IE, "", e->xNome, e->fone,
                  Endereco(e->EnderExped, e->EnderExped.nro));
  } else {
    // The blanks keep the receiver's values under the "rec_" columns when there is no shipper.
    vazia();
  }
  if (const TReceb* r = cte.Receb.get()) {
    EscreverParte(c, r->CNPJCPF, r->IE, "", r->xNome, r->fone,
                  Endereco(r->EnderReceb, r->EnderReceb.nro));
  } else {
    vazia();
  }
}

}  // namespace zv
