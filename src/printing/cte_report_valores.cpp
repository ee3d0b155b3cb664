// The figures of the DACTE: service components and totals with the ICMS, cargo value and
// quantity sums, the transported documents and the text of a globalised CT-e.
#include "platform/formatacao.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"
#include "printing/cte_report.h"

namespace zv {

namespace {

// Twelve slots of name and value give 24 columns. Unused slots are written as whatever
// NomeComponente and ValorComponente return for them.
constexpr int kComponentesImpressos = 12;

// A sum with its mask, trimmed; empty when zero.
std::string Quantidade(double valor, const char* mascara) {
  // Only an exact zero gives an empty cell. Any other value, however small, is formatted with the
  // mask.
  return valor == 0 ? "" : Trim(FormatarNumero(mascara, valor));
}

// Zero amounts print as empty cells.
void EscreverValorOuNulo(TConexaoPersonalizada& c, Moeda valor) {
  // A zero amount writes a null instead of a currency value, so the cell prints empty rather than
  // as zero.
  if (valor.Zero()) {
    c.EscreverNulo();
  } else {
    c.EscreverMoeda(valor);
  }
}

// Series and number of a paper invoice: "serie/" padded to 8 with blanks, then the number
// padded to 9 with zeros.
std::string SerieNumero(const TInfNFCollectionItem& nf) {
  // A blank series gets no slash, leaving eight blanks before the number. Series "1" with nDoc
  // "123" pads "1/" to eight characters, followed by "000000123".
  std::string serie = Trim(nf.serie);
  if (!serie.empty()) serie += "/";
  return PreencherEsquerda(serie, 8) + PreencherEsquerda(nf.nDoc, 9, '0');
}

}  // namespace

void TdmCTeReport::rvccCTe_infGlobalizadoOpen(TConexaoPersonalizada& c) {
  const TCTe& cte = DocumentoAtual();
  // A row exists only when the document is flagged as globalised, has normal info and carries a
  // non-blank xObs. GetRow dereferences infCTeNorm relying on this.
  const bool temTexto = cte.Ide.indGlobalizado && cte.infCTeNorm &&
                        !Trim(cte.infCTeNorm->infGlobalizado.xObs).empty();
  c.DefinirLinhas(temTexto ? 1 : 0);
}

void TdmCTeReport::rvccCTe_infGlobalizadoGetCols(TConexaoPersonalizada& c) {
  c.DefinirColuna("xObs", TTipoColuna::Texto, 256);
}

void TdmCTeReport::rvccCTe_infGlobalizadoGetRow(TConexaoPersonalizada& c) {
  // This is only reached when Open set one row, which requires infCTeNorm to be present.
  c.EscreverTexto(DocumentoAtual().infCTeNorm->infGlobalizado.xObs);
}

void TdmCTeReport::rvccCTe_infCargaOpen(TConexaoPersonalizada& c) {
  // Without normal info there is no row, which keeps infCargaGetRow from dereferencing an absent
  // infCTeNorm.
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
  // Weights print with three decimals, volume in cubic metres with one and units with none. Each
  // sum that is exactly zero prints empty.
  c.EscreverTexto(Quantidade(carga.InfQ.SomaPesoBruto(), "###,###,##0.000"));
  c.EscreverTexto(Quantidade(carga.InfQ.SomaPesoBaseCalculo(), "###,###,##0.000"));
  c.EscreverTexto(Quantidade(carga.InfQ.SomaPesoAferido(), "###,###,##0.000"));
  c.EscreverTexto(Quantidade(carga.InfQ.SomaVolumeM3(), "###,###,##0.0"));
  c.EscreverTexto(Quantidade(carga.InfQ.SomaUnidades(), "###,###,##0"));
}

void TdmCTeReport::rvccCTe_CompsServicoOpen(TConexaoPersonalizada& c) {
  c.DefinirLinhas(1);
}

// This gives 32 columns: 24 for components, two totals, the tax situation text and five ICMS
// amounts. CompsServicoGetRow writes them in the same order.
void TdmCTeReport::rvccCTe_CompsServicoGetCols(TConexaoPersonalizada& c) {
  for (int n = 1; n <= kComponentesImpressos; ++n) {
    c.DefinirColuna("CompValorNome" + std::to_string(n), TTipoColuna::Texto, 20);
    c.DefinirColuna("CompValorVlr" + std::to_string(n), TTipoColuna::Moeda, 20);
  }
  c.DefinirColuna("VlrTotalServ", TTipoColuna::Moeda, 20);
  c.DefinirColuna("VlrTotalRec", TTipoColuna::Moeda, 20);
  c.DefinirColuna("SitTrib", TTipoColuna::Texto, 60);
  for (const char* nome : {"BaseCalculo", "AliqICMS", "VlrICMS", "PercRedBCC", "VlrCred"})
    c.DefinirColuna(nome, TTipoColuna::Moeda, 20);
}

void TdmCTeReport::rvccCTe_CompsServicoGetRow(TConexaoPersonalizada& c) {
  const TCTe& cte = DocumentoAtual();
  // The component indexes run from 1 to 12, matching the 1-based column names.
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
  // The credit granted to the payer (ICMS60) or given with ICMS90.
  EscreverValorOuNulo(c, icms.SituTrib == cst60   ? icms.CST60.vCred
                         : icms.SituTrib == cst90 ? icms.CST90.vCred
                                                  : Moeda());
}

void TdmCTeReport::rvccCTe_infDocsOpen(TConexaoPersonalizada& c) {
  const TCTe& cte = DocumentoAtual();
  // The list is rebuilt on every open. Clearing it first keeps a reopened report from repeating
  // rows. Each entry holds three strings for the three columns.
  documentos_.clear();
  auto chave = [&](const char* tipo, const std::string& numero) {
    documentos_.push_back({tipo, "CHAVE: " + numero, ""});
  };
  if (cte.infCTeNorm) {
    const TInfDoc& doc = cte.infCTeNorm->infDoc;
    // NF and declaration rows show the sender's CNPJ/CPF as the issuer of the document.
    const std::string emitente = FormatarCNPJCPF(cte.Rem.CNPJCPF);
    for (const TInfNFECollectionItem& nfe : doc.infNFe) chave("NF-e", nfe.chave);
    for (const TInfNFCollectionItem& nf : doc.infNF)
      documentos_.push_back({"NF", emitente, SerieNumero(nf)});
    for (const TInfOutrosCollectionItem& outro : doc.infOutros)
      documentos_.push_back({"DECL", emitente, outro.nDoc});
    for (const TinfDCeCollectionItem& dce : doc.infDCe) chave("DC-e", dce.chave);
  }
  // A complementary CT-e lists its main key first and then each further key, all under the same
  // type label.
  if (cte.Ide.tpCTe == tcComplemento) {
    chave("CT-e COMPL.", cte.infCteComp.Chave);
    for (const std::string& outra : cte.infCteComp.outrasChaves) chave("CT-e COMPL.", outra);
  }
  // Previous documents: the paper ones by issuer, series and number; the electronic ones by key.
  if (cte.infCTeNorm && cte.infCTeNorm->docAnt)
    for (const TdocAntCI& docAnt : *cte.infCTeNorm->docAnt) {
      // Each optional level that is absent is skipped without adding a row.
      if (!docAnt.emiDocAnt) continue;
      for (const TemiDocAntCI& emi : *docAnt.emiDocAnt) {
        if (!emi.idDocAnt) continue;
        for (const TidDocAntCI& id : *emi.idDocAnt) {
          // Paper documents show their type padded to two digits and series/number. For example,
          // tpDoc 7, serie "1" and nDoc 123 give "ANT 07" and "1/123".
          if (id.idDocAntPap)
            for (const TidDocAntPapCI& pap : *id.idDocAntPap)
              documentos_.push_back({"ANT " + PreencherEsquerda(std::to_string(pap.tpDoc), 2, '0'),
                                     FormatarCNPJCPF(emi.CNPJCPF),
                                     Trim(pap.serie) + "/" + std::to_string(pap.nDoc)});
          if (id.idDocAntEle)
            for (const TidDocAntEleCI& ele : *id.idDocAntEle) chave("CT-e ANT.", ele.chave);
        }
      }
    }
  // The row count equals the list size. infDocsGetRow indexes the list by current row with at(),
  // which throws if the index is out of range.
  c.DefinirLinhas(static_cast<int>(documentos_.size()));
}

void TdmCTeReport::rvccCTe_infDocsGetCols(TConexaoPersonalizada& c) {
  c.DefinirColuna("TpDoc", TTipoColuna::Texto, 60);
  c.DefinirColuna("CNPJCPFEmitente", TTipoColuna::Texto, 60);
  c.DefinirColuna("SerieNroDocumento", TTipoColuna::Texto, 10);
}

void TdmCTeReport::rvccCTe_infDocsGetRow(TConexaoPersonalizada& c) {
  // The three strings of the entry are written in column order: type, issuer and series/number.
  for (const std::string& valor : documentos_.at(static_cast<std::size_t>(c.LinhaAtual())))
    c.EscreverTexto(valor);
}

}  // namespace zv
