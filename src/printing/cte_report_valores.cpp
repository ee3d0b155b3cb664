// The figures of the DACTE: service components and totals with the ICMS, cargo value and
// quantity sums, the transported documents and the text of a globalised CT-e.
#include "platform/formatacao.h"
#include "platform/formato.h"
#include "platform/texto.h"
#include "printing/cte_report.h"

namespace zv {

namespace {

constexpr int kComponentesImpressos = 12;

// A sum with its mask, trimmed; empty when zero.
std::string Quantidade(double valor, const char* mascara) {
  return valor == 0 ? "" : Trim(FormatarNumero(mascara, valor));
}

// Zero amounts print as empty cells.
void EscreverValorOuNulo(TConexaoPersonalizada& c, Moeda valor) {
  if (valor.Zero()) {
    c.EscreverNulo();
  } else {
    c.EscreverMoeda(valor);
  }
}

// Series and number of a paper invoice: "serie/" padded to 8 with blanks, then the number
// padded to 9 with zeros.
std::string SerieNumero(const TInfNFCollectionItem& nf) {
  std::string serie = Trim(nf.serie);
  if (!serie.empty()) serie += "/";
  return PreencherEsquerda(serie, 8) + PreencherEsquerda(nf.nDoc, 9, '0');
}

}  // namespace

void TdmCTeReport::rvccCTe_infGlobalizadoOpen(TConexaoPersonalizada& c) {
  const TCTe& cte = DocumentoAtual();
  const bool temTexto = cte.Ide.indGlobalizado && cte.infCTeNorm &&
                        !Trim(cte.infCTeNorm->infGlobalizado.xObs).empty();
  c.DefinirLinhas(temTexto ? 1 : 0);
}

void TdmCTeReport::rvccCTe_infGlobalizadoGetCols(TConexaoPersonalizada& c) {
  c.DefinirColuna("xObs", TTipoColuna::Texto, 256);
}

void TdmCTeReport::rvccCTe_infGlobalizadoGetRow(TConexaoPersonalizada& c) {
  c.EscreverTexto(DocumentoAtual().infCTeNorm->infGlobalizado.xObs);
}

void TdmCTeReport::rvccCTe_infCargaOpen(TConexaoPersonalizada& c) {
  c.DefinirLinhas(DocumentoAtual().infCTeNorm ? 1 : 0);
}

void TdmCTeReport::rvccCTe_infCargaGetCols(TConexaoPersonalizada& c) {
  c.DefinirColuna("vCarga", TTipoColuna::Moeda, 20);
  c.DefinirColuna("proPred", TTipoColuna::Texto, 60);
  c.DefinirColuna("xOutCat", TTipoColuna::Texto, 30);
  for (const char* nome : {"PesoBruto", "PesoBaseCalculo", "PesoAferido", "Cubagem", "QteVolumes"})
    c.DefinirColuna(nome, TTipoColuna::Texto, 20);
}

void TdmCTeReport::rvccCTe_infCargaGetRow(TConexaoPersonalizada& c) {
  const TInfCarga& carga = DocumentoAtual().infCTeNorm->infCarga;
  c.EscreverMoeda(carga.vMerc);
  c.EscreverTexto(carga.proPred);
  c.EscreverTexto(carga.xOutCat);
  c.EscreverTexto(Quantidade(carga.InfQ.SomaPesoBruto(), "###,###,##0.000"));
  c.EscreverTexto(Quantidade(carga.InfQ.SomaPesoBaseCalculo(), "###,###,##0.000"));
  c.EscreverTexto(Quantidade(carga.InfQ.SomaPesoAferido(), "###,###,##0.000"));
  c.EscreverTexto(Quantidade(carga.InfQ.SomaVolumeM3(), "###,###,##0.0"));
  c.EscreverTexto(Quantidade(carga.InfQ.SomaUnidades(), "###,###,##0"));
}

void TdmCTeReport::rvccCTe_CompsServicoOpen(TConexaoPersonalizada& c) {
  c.DefinirLinhas(1);
}

void TdmCTeReport::rvccCTe_CompsServicoGetCols(TConexaoPersonalizada& c) {
  for (int n = 1; n <= kComponentesImpressos; ++n) {
    c.DefinirColuna("CompValorNome" + std::to_string(n), TTipoColuna::Texto, 20);
    c.DefinirColuna("CompValorVlr" + std::to_string(n), TTipoColuna::Moeda, 20);
  }
  c.DefinirColuna("VlrTotalServ", TTipoColuna::Moeda, 20);
  c.DefinirColuna("VlrTotalRec", TTipoColuna::Moeda, 20);
  c.DefinirColuna("SitTrib", TTipoColuna::Texto, 60);
  for (const char* nome : {"BaseCalculo", "AliqICMS", "VlrICMS", "PercRedBCC"})
    c.DefinirColuna(nome, TTipoColuna::Moeda, 20);
}

void TdmCTeReport::rvccCTe_CompsServicoGetRow(TConexaoPersonalizada& c) {
  const TCTe& cte = DocumentoAtual();
  for (int n = 1; n <= kComponentesImpressos; ++n) {
    c.EscreverTexto(cte.vPrest.Comp.NomeComponente(n));
    EscreverValorOuNulo(c, cte.vPrest.Comp.ValorComponente(n));
  }
  c.EscreverMoeda(cte.vPrest.vTPrest);
  c.EscreverMoeda(cte.vPrest.vRec);
  const TICMS& icms = cte.Imp.ICMS;
  c.EscreverTexto(icms.TextoSituacao());
  EscreverValorOuNulo(c, icms.ValorBaseCalculo());
  EscreverValorOuNulo(c, icms.ValorAliquota());
  EscreverValorOuNulo(c, icms.ValorImposto());
  EscreverValorOuNulo(c, icms.PercentualReducaoBase());
}

void TdmCTeReport::rvccCTe_infDocsOpen(TConexaoPersonalizada& c) {
  const TCTe& cte = DocumentoAtual();
  if (!cte.infCTeNorm) {
    c.DefinirLinhas(0);
    return;
  }
  const TInfDoc& doc = cte.infCTeNorm->infDoc;
  c.DefinirLinhas(doc.infNFe.Count() + doc.infNF.Count() + doc.infOutros.Count());
}

void TdmCTeReport::rvccCTe_infDocsGetCols(TConexaoPersonalizada& c) {
  c.DefinirColuna("TpDoc", TTipoColuna::Texto, 60);
  c.DefinirColuna("CNPJCPFEmitente", TTipoColuna::Texto, 60);
  c.DefinirColuna("SerieNroDocumento", TTipoColuna::Texto, 10);
}

void TdmCTeReport::rvccCTe_infDocsGetRow(TConexaoPersonalizada& c) {
  const TCTe& cte = DocumentoAtual();
  const TInfDoc& doc = cte.infCTeNorm->infDoc;
  int i = c.LinhaAtual();
  if (i < doc.infNFe.Count()) {
    c.EscreverTexto("NF-e");
    c.EscreverTexto("CHAVE: " + doc.infNFe[i].chave);
    c.EscreverTexto("");
    return;
  }
  i -= doc.infNFe.Count();
  const std::string emitente = FormatarCNPJCPF(cte.Rem.CNPJCPF);
  if (i < doc.infNF.Count()) {
    c.EscreverTexto("NF");
    c.EscreverTexto(emitente);
    c.EscreverTexto(SerieNumero(doc.infNF[i]));
    return;
  }
  i -= doc.infNF.Count();
  c.EscreverTexto("DECL");
  c.EscreverTexto(emitente);
  c.EscreverTexto(doc.infOutros[i].nDoc);
}

}  // namespace zv
