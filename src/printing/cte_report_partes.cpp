// The party connections of the DACTE: issuer, sender, addressee, payer, shipper and receiver.
#include "platform/formatacao.h"
#include "platform/texto.h"
#include "printing/cte_report.h"

namespace zv {

namespace {

// The street, number, complement (when given) and district of a party on one line.
std::string EnderecoParte(const std::string& xLgr, const std::string& numero,
                          const std::string& xCpl, const std::string& xBairro) {
  std::string s = xLgr + ", " + numero;
  if (!Trim(xCpl).empty()) s += " - " + xCpl;
  return s + " - " + Trim(xBairro);
}

std::string EnderecoEmitente(const TEnderEmit& e) {
  std::string s = e.xLgr + ", " + e.nro;
  if (!Trim(e.xCpl).empty()) s += " - " + e.xCpl;
  return s + " - " + e.xBairro + " - CEP " + FormatarCEP(e.CEP) + " - " + e.xMun + " (" + e.UF +
         ")";
}

// A party as the addressee, payer, shipper and receiver columns show it.
struct Parte {
  Parte() = default;
  template <class Endereco>
  Parte(std::string cnpjCpf, std::string ie, std::string isuf, std::string nome,
        std::string telefone, const Endereco& e, std::string numero)
      : CNPJCPF(std::move(cnpjCpf)),
        IE(std::move(ie)),
        ISUF(std::move(isuf)),
        xNome(std::move(nome)),
        fone(std::move(telefone)),
        xLgr(e.xLgr),
        nro(std::move(numero)),
        xCpl(e.xCpl),
        xBairro(e.xBairro),
        xMun(e.xMun),
        UF(e.UF),
        CEP(e.CEP) {}

  std::string CNPJCPF, IE, ISUF, xNome, fone;
  std::string xLgr, nro, xCpl, xBairro, xMun, UF;
  int CEP = 0;

  // The fourteen columns in their order; an absent party writes fourteen empty texts.
  void Escrever(TConexaoPersonalizada& c, bool presente) const {
    if (!presente) {
      for (int i = 0; i < 14; ++i) c.EscreverTexto("");
      return;
    }
    c.EscreverTexto(FormatarCNPJCPF(CNPJCPF));
    c.EscreverTexto(IE);
    c.EscreverTexto(ISUF);
    c.EscreverTexto(xNome);
    c.EscreverTexto(FormatarFone(fone));
    c.EscreverTexto(xLgr);
    c.EscreverTexto(nro);
    c.EscreverTexto(xCpl);
    c.EscreverTexto(xBairro);
    c.EscreverTexto("");
    c.EscreverTexto(xMun);
    c.EscreverTexto(FormatarCEP(CEP));
    c.EscreverTexto(UF);
    c.EscreverTexto(EnderecoParte(xLgr, nro, xCpl, xBairro));
  }
};

// Column endings of a party block with their widths.
constexpr std::pair<const char*, int> kColunasParte[] = {
    {"CNPJ", 20}, {"IE", 20},  {"ISUF", 20}, {"xNome", 60},    {"fone", 20},
    {"xLgr", 60}, {"nro", 60}, {"xCpl", 60}, {"xBairro", 60},  {"cMun", 7},
    {"xMun", 60}, {"CEP", 10}, {"UF", 2},    {"end_desc", 999}};

}  // namespace

void TdmCTeReport::rvccCTe_emitOpen(TConexaoPersonalizada& c) {
  c.DefinirLinhas(1);
}

void TdmCTeReport::rvccCTe_emitGetCols(TConexaoPersonalizada& c) {
  static const std::pair<const char*, int> kColunas[] = {
      {"CNPJ", 20}, {"IE", 20},      {"xNome", 60},     {"xLgr", 60},      {"nro", 60},
      {"xCpl", 60}, {"xBairro", 60}, {"cMun", 7},       {"xMun", 60},      {"CEP", 10},
      {"UF", 2},    {"fone", 20},    {"end_desc", 999}, {"logotipo", 255}, {"RNTRC", 10}};
  for (const auto& [nome, largura] : kColunas) c.DefinirColuna(nome, TTipoColuna::Texto, largura);
}

void TdmCTeReport::rvccCTe_emitGetRow(TConexaoPersonalizada& c) {
  const TCTe& cte = DocumentoAtual();
  const TEmit& emit = cte.Emit;
  const TEnderEmit& e = emit.EnderEmit;
  c.EscreverTexto(FormatarCNPJCPF(emit.CNPJ));
  c.EscreverTexto(emit.IE);
  c.EscreverTexto(emit.xNome);
  c.EscreverTexto(e.xLgr);
  c.EscreverTexto(e.nro);
  c.EscreverTexto(e.xCpl);
  c.EscreverTexto(e.xBairro);
  c.EscreverTexto("");
  c.EscreverTexto(e.xMun);
  c.EscreverTexto(FormatarCEP(e.CEP));
  c.EscreverTexto(e.UF);
  c.EscreverTexto(FormatarFone(e.fone));
  c.EscreverTexto(EnderecoEmitente(e));
  c.EscreverTexto(Logotipo);
  c.EscreverTexto(cte.Rodo.RNTRC);
}

void TdmCTeReport::rvccCTe_remGetCols(TConexaoPersonalizada& c) {
  static const std::pair<const char*, int> kColunas[] = {
      {"CNPJ", 20}, {"IE", 20},   {"xNome", 60},    {"fone", 20}, {"xLgr", 60},
      {"nro", 60},  {"xCpl", 60}, {"xBairro", 60},  {"cMun", 7},  {"xMun", 60},
      {"CEP", 10},  {"UF", 2},    {"end_desc", 999}};
  for (const auto& [nome, largura] : kColunas) c.DefinirColuna(nome, TTipoColuna::Texto, largura);
}

void TdmCTeReport::rvccCTe_remGetRow(TConexaoPersonalizada& c) {
  const TRem& rem = DocumentoAtual().Rem;
  const TEnderReme& e = rem.EnderReme;
  c.EscreverTexto(FormatarCNPJCPF(rem.CNPJCPF));
  c.EscreverTexto(rem.IE);
  c.EscreverTexto(rem.xNome);
  c.EscreverTexto(FormatarFone(rem.fone));
  c.EscreverTexto(e.xLgr);
  c.EscreverTexto(e.nro);
  c.EscreverTexto(e.xCpl);
  c.EscreverTexto(e.xBairro);
  c.EscreverTexto("");
  c.EscreverTexto(e.xMun);
  c.EscreverTexto(FormatarCEP(e.CEP));
  c.EscreverTexto(e.UF);
  c.EscreverTexto(EnderecoParte(e.xLgr, e.nro, e.xCpl, e.xBairro));
}

void TdmCTeReport::rvccCTe_destGetCols(TConexaoPersonalizada& c) {
  for (const auto& [nome, largura] : kColunasParte)
    c.DefinirColuna(nome, TTipoColuna::Texto, largura);
}

void TdmCTeReport::rvccCTe_destGetRow(TConexaoPersonalizada& c) {
  const TDest& dest = DocumentoAtual().Dest;
  Parte(dest.CNPJCPF, dest.IE, dest.ISUF, dest.xNome, dest.fone, dest.EnderDest, dest.EnderDest.nro)
      .Escrever(c, true);
}

void TdmCTeReport::rvccCTe_tomOpen(TConexaoPersonalizada& c) {
  c.DefinirLinhas(DocumentoAtual().Ide.Toma4.toma == tmOutros ? 1 : 0);
}

void TdmCTeReport::rvccCTe_tomGetRow(TConexaoPersonalizada& c) {
  const TToma4& toma = DocumentoAtual().Ide.Toma4;
  Parte(toma.CNPJCPF, toma.IE, "", toma.xNome, toma.fone, toma.EnderToma, toma.EnderToma.xNum)
      .Escrever(c, true);
}

void TdmCTeReport::rvccCTe_rec_expOpen(TConexaoPersonalizada& c) {
  const TCTe& cte = DocumentoAtual();
  c.DefinirLinhas(cte.Exped || cte.Receb ? 1 : 0);
}

void TdmCTeReport::rvccCTe_rec_expGetCols(TConexaoPersonalizada& c) {
  for (const char* prefixo : {"exp_", "rec_"})
    for (const auto& [nome, largura] : kColunasParte)
      c.DefinirColuna(std::string(prefixo) + nome, TTipoColuna::Texto, largura);
}

void TdmCTeReport::rvccCTe_rec_expGetRow(TConexaoPersonalizada& c) {
  const TCTe& cte = DocumentoAtual();
  Parte expedidor, recebedor;
  if (cte.Exped) {
    const TExped& e = *cte.Exped;
    expedidor = Parte(e.CNPJCPF, e.IE, "", e.xNome, e.fone, e.EnderExped, e.EnderExped.nro);
  }
  if (cte.Receb) {
    const TReceb& r = *cte.Receb;
    recebedor = Parte(r.CNPJCPF, r.IE, "", r.xNome, r.fone, r.EnderReceb, r.EnderReceb.nro);
  }
  expedidor.Escrever(c, cte.Exped != nullptr);
  recebedor.Escrever(c, cte.Receb != nullptr);
}

}  // namespace zv
