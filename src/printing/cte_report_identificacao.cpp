// The identification connection of the DACTE: keys, codes and their descriptions, the
// environment banner, the observations and the QR code image.
#include "platform/texto.h"
#include "platform/versao.h"
#include "printing/cte_report.h"

namespace zv {

namespace {

// Code and text of the payment form, which only the printed document shows.
struct FormaPagamento {
  const char* codigo;
  const char* descricao;
};

// Any value outside the three cases gives an empty code and an empty text.
FormaPagamento DadosFormaPagamento(TpcteFormaPagamento v) {
  switch (v) {
    case fpPago:
      return {"0", "PAGO"};
    case fpAPagar:
      return {"1", "A PAGAR"};
    case fpOutros:
      return {"2", "OUTROS"};
  }
  return {"", ""};
}

// The key printed: the Id without its first "CTe" (exact case).
std::string ChaveImpressa(const std::string& id) {
  // Only the first occurrence is removed, so "CTe3519…" prints as "3519…"; an Id without "CTe"
  // prints unchanged.
  return SubstituirPrimeiro(id, "CTe", "");
}

// Groups of four characters, each followed by one space.
std::string ChaveEmGrupos(const std::string& chave) {
  std::string s;
  // A 44-character key gives eleven groups and a trailing space. A length that is not a multiple
  // of four leaves a short last group: "123456" becomes "1234 56 ".
  for (std::size_t i = 0; i < chave.size(); i += 4) s += chave.substr(i, 4) + " ";
  return s;
}

TpcteTomador Tomador(const TIde& ide) {
  // Toma03 is used unless its taker is tmNull; only then is Toma4 read.
  return ide.Toma03.Toma != tmNull ? ide.Toma03.Toma : ide.Toma4.toma;
}

// "AAAA-MM-DDThh:mm:ss" and a zone, as protocols and events give date-times, shown as the DACTE
// shows dates ("DD/MM/AAAA hh:mm:ss", the time as written); "" for anything else.
std::string DataHoraImpressa(const std::string& d) {
  static const std::string kForma = "9999-99-99T99:99:99";
  // Characters 0–3 hold the year, 5–6 the month, 8–9 the day and 11–18 the time. Anything from
  // position 19 on, such as the zone, is ignored. A shorter string, or any misplaced character,
  // gives "".
  if (d.size() < kForma.size()) return "";
  for (std::size_t i = 0; i < kForma.size(); ++i) {
    const bool digito = d[i] >= '0' && d[i] <= '9';
    // Positions marked '9' must be digits. Every other position must equal the pattern's
    // character, except position 10, which also accepts a space in place of 'T'.
    if (kForma[i] == '9' ? !digito : d[i] != kForma[i] && !(i == 10 && d[i] == ' ')) return "";
  }
  return d.substr(8, 2) + "/" + d.substr(5, 2) + "/" + d.substr(0, 4) + " " + d.substr(11, 8);
}

// Every "\e" (either case) becomes a line break.
std::string QuebrasDeLinha(std::string s) {
  // The literal "\\e" is the two characters backslash and e. The lower-case and upper-case forms
  // are replaced in separate passes.
  s = SubstituirTodos(std::move(s), "\\e", "\r\n");
  return SubstituirTodos(std::move(s), "\\E", "\r\n");
}

}  // namespace

void TdmCTeReport::rvccCTe_ideOpen(TConexaoPersonalizada& c) {
  // Identification always has exactly one row, even when the document lacks fields.
  c.DefinirLinhas(1);
}

void TdmCTeReport::rvccCTe_ideGetCols(TConexaoPersonalizada& c) {
  // The order here must match the writes in rvccCTe_ideGetRow: these 11 texts, dhEmi, the 36 texts
  // of kTextos2, QRCodeImg, ObsCont and ObsFisco, 51 columns in all. Adding a column means adding
  // its write at the same position.
  static const std::pair<const char*, int> kTextos[] = {
      {"chave", 44}, {"chave_desc", 60},  {"cUF", 2}, {"cCT", 9},   {"CFOP", 4}, {"natOp", 100},
      {"forPag", 1}, {"forPag_desc", 20}, {"mod", 2}, {"serie", 3}, {"nCT", 3}};
  static const std::pair<const char*, int> kTextos2[] = {{"tpImp", 1},
                                                         {"tpEmis", 1},
                                                         {"cDV", 1},
                                                         {"tpAmb", 1},
                                                         {"tpAmb_desc", 100},
                                                         {"tpCTe", 1},
                                                         {"tpCTe_desc", 20},
                                                         {"procEmi", 1},
                                                         {"verProc", 20},
                                                         {"refCTE", 44},
                                                         {"cMunEnv", 7},
                                                         {"xMunEnv", 60},
                                                         {"UFEnv", 2},
                                                         {"modal", 1},
                                                         {"modal_desc", 20},
                                                         {"tpServ", 1},
                                                         {"tpServ_desc", 20},
                                                         {"cMunIni", 7},
                                                         {"xMunIni", 60},
                                                         {"UFIni", 2},
                                                         {"cMunFim", 7},
                                                         {"xMunFim", 60},
                                                         {"UFFim", 2},
                                                         {"retira", 1},
                                                         {"toma", 1},
                                                         {"toma_desc", 20},
                                                         {"nProtCTe", 20},
                                                         {"indGlobalizado", 3},
                                                         {"infGlobalizado", 256},
                                                         {"xObs", 4000},
                                                         {"sistema", 100},
                                                         {"LabelProtCanc", 100},
                                                         {"ProtCanc", 20},
                                                         {"dhRecbto", 19},
                                                         {"MarcaAmbiente", 100},
                                                         {"MarcaCancelamento", 100}};
  for (const auto& [nome, largura] : kTextos) c.DefinirColuna(nome, TTipoColuna::Texto, largura);
  c.DefinirColuna("dhEmi", TTipoColuna::DataHora, 0);
  for (const auto& [nome, largura] : kTextos2) c.DefinirColuna(nome, TTipoColuna::Texto, largura);
  c.DefinirColuna("QRCodeImg", TTipoColuna::Blob, 60);
  c.DefinirColuna("ObsCont", TTipoColuna::Texto, 1000);
  c.DefinirColuna("ObsFisco", TTipoColuna::Texto, 1000);
}

void TdmCTeReport::rvccCTe_ideGetRow(TConexaoPersonalizada& c) {
  const TCTe& cte = DocumentoAtual();
  const TIde& ide = cte.Ide;
  // The key is computed once and feeds both the plain and the grouped columns.
  const std::string chave = ChaveImpressa(cte.infCTe.ID);
  const TpcteTomador tomador = Tomador(ide);
  c.EscreverTexto(chave);
  c.EscreverTexto(ChaveEmGrupos(chave));
  c.EscreverTexto(std::to_string(ide.cUF));
  c.EscreverTexto(std::to_string(ide.cCT));
  c.EscreverTexto(std::to_string(ide.CFOP));
  c.EscreverTexto(ide.natOp);
  c.EscreverTexto(DadosFormaPagamento(ide.forPag).codigo);
  c.EscreverTexto(DadosFormaPagamento(ide.forPag).descricao);
  c.EscreverTexto(ide.modelo);
  c.EscreverTexto(std::to_string(ide.serie));
  c.EscreverTexto(std::to_string(ide.nCT));
  c.EscreverDataHora(ide.dhEmi);
  c.EscreverTexto(EnumParaCodigo(ide.tpImp));
  c.EscreverTexto(EnumParaCodigo(ide.tpEmis));
  c.EscreverTexto(std::to_string(ide.cDV));
  c.EscreverTexto(EnumParaCodigo(ide.tpAmb));
  // The tpAmb_desc column receives the banner (environment and contingency mark plus any
  // cancellation notice), not a description of tpAmb.
  c.EscreverTexto(BannerAmbiente());
  c.EscreverTexto(EnumParaCodigo(ide.tpCTe));
  c.EscreverTexto(EnumParaDescricao(ide.tpCTe));
  c.EscreverTexto(EnumParaCodigo(ide.procEmi));
  c.EscreverTexto(ide.verProc);
  c.EscreverTexto(ide.refCTE);
  c.EscreverTexto(std::to_string(ide.cMunEnv));
  c.EscreverTexto(ide.xMunEnv);
  c.EscreverTexto(ide.UFEnv);
  c.EscreverTexto(EnumParaCodigo(ide.modal));
  c.EscreverTexto(EnumParaDescricao(ide.modal));
  c.EscreverTexto(EnumParaCodigo(ide.tpServ));
  c.EscreverTexto(EnumParaDescricao(ide.tpServ));
  c.EscreverTexto(std::to_string(ide.cMunIni));
  c.EscreverTexto(ide.xMunIni);
  c.EscreverTexto(ide.UFIni);
  c.EscreverTexto(std::to_string(ide.cMunFim));
  c.EscreverTexto(ide.xMunFim);
  c.EscreverTexto(ide.UFFim);
  c.EscreverTexto(EnumParaCodigo(ide.retira));
  c.EscreverTexto(EnumParaCodigo(tomador));
  c.EscreverTexto(EnumParaDescricao(tomador));
  c.EscreverTexto(cte.infProt.nProt);
  c.EscreverTexto(ide.indGlobalizado ? "Sim" : "Não");
  c.EscreverTexto("");  // the globalised text comes from its own connection
  c.EscreverTexto(Observacoes());
  c.EscreverTexto(std::string("ZevuVAr ") + kVersaoPrograma);
  c.EscreverTexto(ProtocoloCancelamento.empty() ? "" : "Protocolo de Cancelamento do CT-e");
  c.EscreverTexto(ProtocoloCancelamento);
  // The width of 19 declared for dhRecbto is exactly the length of "DD/MM/AAAA hh:mm:ss". The
  // column is empty when ExecutarDACTe cleared the time or when it is not in the protocol's form.
  c.EscreverTexto(DataHoraImpressa(cte.infProt.dhRecbto));
  c.EscreverTexto(MarcaAmbiente());
  c.EscreverTexto(ProtocoloCancelamento.empty() ? "" : "CT-e CANCELADO!");
  // The QR code text is drawn as a bitmap, and its BMP bytes go into the blob column.
  c.EscreverBlob(BitmapParaBMP(GerarImagemQRCode(cte.qrCodCTe())));
  c.EscreverTexto(ObservacoesDoContribuinte());
  c.EscreverTexto(ObservacoesDoFisco());
}

std::string TdmCTeReport::MarcaAmbiente() const {
  std::string marca;
  // The homologation text depends on whether a correction letter is being printed.
  if (DocumentoAtual().Ide.tpAmb == taHomologacao)
    marca = DocumentoDACCe ? "Carta de Correção emitida em ambiente de homologação!"
                           : "CT-e emitido em ambiente de homologação!";
  // A CT-e issued in contingency says so on its DACTE.
  std::string contingencia;
  // A correction letter switches on teNormal, so it never shows a contingency note. For example, a
  // DACTE in homologation with teSVC_SP gives "CT-e emitido em ambiente de homologação! Emitido em
  // contingência SVC-SP."
  switch (DocumentoDACCe ? teNormal : DocumentoAtual().Ide.tpEmis) {
    case teSVC_RS:
      contingencia = "Emitido em contingência SVC-RS.";
      break;
    case teSVC_SP:
      contingencia = "Emitido em contingência SVC-SP.";
      break;
    case teEPECSVC:
      contingencia = "DACTE em contingência EPEC.";
      break;
    default:
      break;
  }
  if (!contingencia.empty()) marca += (marca.empty() ? "" : " ") + contingencia;
  return marca;
}

std::string TdmCTeReport::BannerAmbiente() const {
  // The separate MarcaAmbiente and MarcaCancelamento columns carry these two parts apart. For
  // example, a cancelled production CT-e issued normally gives just "CT-e CANCELADO!".
  std::string texto = MarcaAmbiente();
  if (!ProtocoloCancelamento.empty()) {
    if (!texto.empty()) texto += " ";
    texto += "CT-e CANCELADO!";
  }
  return texto;
}

std::string TdmCTeReport::Observacoes() const {
  const TCTe& cte = DocumentoAtual();
  // Parts are joined in a fixed order: the complement's xObs, the tax-authority note, the proof of
  // delivery, then each payment link. A CRLF is placed only between non-empty parts, so no line
  // starts the text empty.
  std::string texto = cte.Compl ? cte.Compl->xObs : "";
  const std::string fisco =
      Trim(cte.Ide.tpCTe == tcComplemento ? cte.infCteComp.impComp.InfAdFisco : cte.Imp.InfAdFisco);
  if (!fisco.empty()) {
    if (!texto.empty()) texto += "\r\n";
    texto += "Informações Adicionais de Interesse do Fisco: " + fisco;
  }
  if (!ProtocoloEntrega.empty()) {
    if (!texto.empty()) texto += "\r\n";
    texto += "Comprovante de Entrega do CT-e: protocolo " + ProtocoloEntrega;
    const std::string entrega = DataHoraImpressa(DataHoraEntrega);
    // A delivery time not in the protocol's form is left out, while the protocol itself is still
    // printed.
    if (!entrega.empty()) texto += ", entrega em " + entrega;
  }
  for (const auto& [protocolo, transacao] : VinculosPagamento) {
    if (!texto.empty()) texto += "\r\n";
    texto += "Pagamento vinculado ao CT-e: protocolo " + protocolo + ", transacao " + transacao;
  }
  // Breaks are converted after joining, so an "\e" inside any part, not only xObs, becomes a line
  // break.
  return QuebrasDeLinha(std::move(texto));
}

}  // namespace zv
