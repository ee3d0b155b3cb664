// The writer's normal-CT-e content: cargo, the carried documents with their transport and cargo
// units, and the previous documents.
#include "document/auxiliar.h"
#include "document/chave_acesso.h"
#include "document/cte_escritor.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"

namespace zv {

namespace {

constexpr std::string_view kConteudoInvalido = "Conteúdo inválido";
constexpr std::string_view kDescDataEmissao = "Data de emissão";
constexpr std::string_view kDescDataPrevista = "Data prevista de entrega";
constexpr std::string_view kDescQtdRat = "Quantidade rateada (Peso, Volume)";
constexpr std::string_view kDescLacre = "Número do lacre";

}  // namespace

// Writes the groups in the order the layout expects: cargo, documents, previous documents, modal,
// new vehicles, charge, substitution, globalisation and linked services.
void TCTeW::GerarInfCTeNorm() {
  // A normal or substitute CT-e is filled with its content group; without it there is nothing
  // of this part to write.
  if (!CTe.infCTeNorm) return;
  const TinfCTeNorm& norm = *CTe.infCTeNorm;
  Gerador.GravarGrupo("infCTeNorm", "K01");
  GerarInfCarga(norm.infCarga);
  GerarInfDoc(norm.infDoc);
  // GerarDocAnt reads Items(0) directly, so it is called only for a present, non-empty list.
  if (norm.docAnt && !norm.docAnt->Vazia()) GerarDocAnt(*norm.docAnt);
  GerarInfModal();
  GerarVeicNovos(norm);
  GerarCobr();
  // infCteSub is written only for a substitute CT-e; other types skip it even if the model holds
  // its data.
  if (CTe.Ide.tpCTe == tcSubstituto) GerarInfCteSub();
  GerarInfGlobalizado(norm);
  GerarInfServVinc(norm);
  Gerador.GravarGrupo("/infCTeNorm");
}

void TCTeW::GerarInfCarga(const TInfCarga& carga) {
  TGerador& g = Gerador;
  g.GravarGrupo("infCarga", "L01");
  // The model's vMerc is written under the tag vCarga.
  g.GravarCampo(tcDecimal2, "L02", "vCarga", 1, 15, 1, carga.vMerc, "Valor total da mercadoria");
  g.GravarCampo(tcTexto, "L03", "proPred", 1, 60, 1, carga.proPred, "Produto predominante");
  g.GravarCampo(tcTexto, "L04", "xOutCat", 1, 30, 0, carga.xOutCat,
                "Outras características da carga");
  for (const TInfQCollectionItem& q : carga.InfQ) {
    g.GravarGrupo("infQ", "L05");
    // The unit enum becomes its code text, which must be exactly two characters.
    g.GravarCampo(tcTexto, "L06", "cUnid", 2, 2, 1, EnumParaCodigo(q.cUnid),
                  "Código da unidade de medida");
    g.GravarCampo(tcTexto, "L07", "tpMed", 1, 20, 1, q.tpMed, "Tipo da Medida");
    // qCarga keeps four decimals, unlike the two of the money values in this group.
    g.GravarCampo(tcDecimal4, "L08", "qCarga", 1, 15, 1, q.qCarga, "Quantidade");
    g.GravarGrupo("/infQ");
  }
  constexpr std::string_view kDescInfQ = "Informações de quantidades da Carga";
  // An empty list writes no infQ group and raises this alert instead; the upper bound is checked
  // next.
  if (carga.InfQ.Vazia())
    g.IncluirAlerta("L05", "infQ", "Tamanho menor que o mínimo permitido0", kDescInfQ);
  // Runs after the loop, so the items are written before the count is checked.
  ConferirMaximo(carga.InfQ.Count(), "L05", "infQ", kDescInfQ);
  // vCargaAverb comes after all infQ groups, as the last field of infCarga.
  g.GravarCampo(tcDecimal2, "L09", "vCargaAverb", 1, 15, 0, carga.vCargaAverb,
                "Valor da carga para efeito de averbação");
  g.GravarGrupo("/infCarga");
}

void TCTeW::GerarInfDoc(const TInfDoc& doc) {
  // Layout 4.00 has no empty infDoc: without documents the group is left out.
  if (doc.infNF.Vazia() && doc.infNFe.Vazia() && doc.infOutros.Vazia() && doc.infDCe.Vazia())
    return;
  Gerador.GravarGrupo("infDoc", "261");
  for (const TInfNFCollectionItem& nf : doc.infNF) GerarInfNF(nf);
  // Each list is checked on its own: 1000 infNF and 5 infNFe give one alert, for E19 only.
  ConferirMaximo(doc.infNF.Count(), "E19", "nItem", "Informações da Nota Fiscal");
  for (const TInfNFECollectionItem& nfe : doc.infNFe) GerarInfNFe(nfe);
  ConferirMaximo(doc.infNFe.Count(), "E45", "nItem", "Informações da Nota Fiscal Eletrônica");
  for (const TInfOutrosCollectionItem& outros : doc.infOutros) GerarInfOutros(outros);
  ConferirMaximo(doc.infOutros.Count(), "E48", "infOutros", "informações dos demais documentos");
  // DCe items are taken inside GerarInfDCe from the whole infDoc and come after the other
  // documents.
  GerarInfDCe(doc);
  Gerador.GravarGrupo("/infDoc");
}

void TCTeW::GerarInfNF(const TInfNFCollectionItem& nf) {
  TGerador& g = Gerador;
  g.GravarGrupo("infNF", "E19");
  g.GravarCampo(tcTexto, "E20", "nRoma", 1, 20, 0, nf.nRoma, "Número do Romaneio da NF");
  g.GravarCampo(tcTexto, "E21", "nPed", 1, 20, 0, nf.nPed, "Número do Pedido da NF");
  // mod is an integer of exactly two digits, taken from the model's modelo field.
  g.GravarCampo(tcInteiro, "134", "mod", 2, 2, 1, nf.modelo, "Modelo da Nota Fiscal");
  g.GravarCampo(tcTexto, "E22", "serie", 1, 3, 1, nf.serie, "Série do Documento Fiscal");
  // Punctuation is dropped before writing, so "12.345" is written as 12345.
  g.GravarCampo(tcDigitos, "E23", "nDoc", 1, 20, 1, SomenteDigitos(nf.nDoc),
                "Número da Nota Fiscal");
  g.GravarCampo(tcData, "E24", "dEmi", 10, 10, 1, nf.dEmi, kDescDataEmissao);
  g.GravarCampo(tcDecimal2, "E25", "vBC", 1, 15, 1, nf.vBC, "BC do ICMS");
  g.GravarCampo(tcDecimal2, "E26", "vICMS", 1, 15, 1, nf.vICMS, "Valor do ICMS");
  g.GravarCampo(tcDecimal2, "E27", "vBCST", 1, 15, 1, nf.vBCST, "Valor da BC do ICMS ST");
  g.GravarCampo(tcDecimal2, "E28", "vST", 1, 15, 1, nf.vST,
                "Valor TOTAL Icms substituição Tributária");
  g.GravarCampo(tcDecimal2, "E29", "vProd", 1, 15, 1, nf.vProd,
                "Valor Total Bruto dos Produtos ou Serviços");
  g.GravarCampo(tcDecimal2, "E30", "vNF", 1, 15, 1, nf.vNF, "Valor Total da NF-e");
  g.GravarCampo(tcInteiro, "E31", "nCFOP", 4, 4, 1, nf.nCFOP, "CFOP");
  // nPeso is the only three-decimal value of infNF; the money fields use two.
  g.GravarCampo(tcDecimal3, "E32", "nPeso", 1, 15, 0, nf.nPeso, "Peso");
  // PIN is written only when its trimmed text parses as an integer: " 1234 " gives 1234, while
  // blank or non-numeric text writes nothing and raises no alert.
  long long pin = 0;
  if (TentarTextoParaInteiro(Trim(nf.PIN), pin))
    g.GravarCampo(tcInteiro, "277", "PIN", 2, 9, 0, pin, "PIN Suframa");
  // dPrev precedes the units here, as it does in infNFe and infOutros.
  g.GravarCampo(tcData, "278", "dPrev", 10, 10, 0, nf.dPrev, kDescDataPrevista);
  GerarUnidades(nf.InfUnidTransp, nf.InfUnidCarga);
  g.GravarGrupo("/infNF");
}

void TCTeW::GerarInfNFe(const TInfNFECollectionItem& nfe) {
  TGerador& g = Gerador;
  constexpr std::string_view kDescChave = "Chave de acesso das NF-e referenciadas";
  g.GravarGrupo("infNFe", "E45");
  // The normalized key is written even when the check below fails; the alert is added next to it,
  // and ConferirChave is given the key prefixed with "NFe".
  const std::string chave = NormalizarChave(nfe.chave);
  g.GravarCampo(tcTexto, "E46", "chave", 44, 44, 1, chave, kDescChave);
  if (!ConferirChave("NFe" + chave)) g.IncluirAlerta("E46", "chave", kConteudoInvalido, kDescChave);
  g.GravarCampo(tcTexto, "E47", "PIN", 2, 9, 0, nfe.PIN, "Inscrição na SUFRAMA");
  // Only with ValidarInscricoes and a non-blank PIN; the PIN itself is written above either way.
  if (Opcoes.ValidarInscricoes && !Trim(nfe.PIN).empty() && !ValidarSuframa(nfe.PIN))
    g.IncluirAlerta("E47", "PIN", kConteudoInvalido, "Inscrição na SUFRAMA");
  g.GravarCampo(tcData, "300", "dPrev", 10, 10, 0, nfe.dPrev, kDescDataPrevista);
  GerarUnidades(nfe.InfUnidTransp, nfe.InfUnidCarga);
  g.GravarGrupo("/infNFe");
}

void TCTeW::GerarInfOutros(const TInfOutrosCollectionItem& outros) {
  TGerador& g = Gerador;
  g.GravarGrupo("infOutros", "E48");
  // Only the digits of tpDoc are kept, so its two-character bounds apply to those digits.
  g.GravarCampo(tcTexto, "E49", "tpDoc", 2, 2, 1, SomenteDigitos(outros.tpDoc),
                "Tipo de documento originário");
  g.GravarCampo(tcTexto, "E50", "descOutros", 1, 60, 0, outros.descOutros, "Descrição");
  g.GravarCampo(tcTexto, "E51", "nDoc", 1, 20, 0, outros.nDoc, "Número");
  // Optional in layout 4.00: an empty date element would be rejected, so none is written.
  g.GravarCampo(tcData, "E52", "dEmi", 10, 10, 0, outros.dEmi, kDescDataEmissao);
  g.GravarCampo(tcDecimal2, "E53", "vDocFisc", 1, 15, 0, outros.vDocFisc, "Valor do documento");
  g.GravarCampo(tcData, "325", "dPrev", 10, 10, 0, outros.dPrev, kDescDataPrevista);
  // Each document type ends with the same transport and cargo unit layout, shared through
  // GerarUnidades.
  GerarUnidades(outros.InfUnidTransp, outros.InfUnidCarga);
  g.GravarGrupo("/infOutros");
}

void TCTeW::GerarUnidades(const TInfUnidTranspCollection& transp,
                          const TInfUnidCargaCollection& carga) {
  TGerador& g = Gerador;
  // Each transport unit nests its seals, then its own cargo units, then qtdRat, in that order.
  for (const TInfUnidTranspCollectionItem& u : transp) {
    g.GravarGrupo("infUnidTransp", "279");
    g.GravarCampo(tcInteiro, "280", "tpUnidTransp", 1, 1, 1, u.tpUnidTransp,
                  "Tipo da Unidade de Transporte");
    g.GravarCampo(tcTexto, "281", "idUnidTransp", 1, 20, 1, u.idUnidTransp,
                  "Identificação da Unidade de Transporte");
    // Seals are written one group each; a unit without seals gets none.
    for (const TLacUnidTranspCollectionItem& lacre : u.lacUnidTransp) {
      g.GravarGrupo("lacUnidTransp", "282");
      g.GravarCampo(tcTexto, "283", "nLacre", 1, 20, 1, lacre.nLacre, kDescLacre);
      g.GravarGrupo("/lacUnidTransp");
    }
    for (const TInfUnidCargaCollectionItem& c : u.infUnidCarga) GerarUnidCarga(c);
    g.GravarCampo(tcDecimal2, "290", "qtdRat", 0, 6, 0, u.qtdRat, kDescQtdRat);
    g.GravarGrupo("/infUnidTransp");
  }
  // Cargo units given directly on the document follow all the transport units, outside any of
  // them.
  for (const TInfUnidCargaCollectionItem& c : carga) GerarUnidCarga(c);
}

void TCTeW::GerarUnidCarga(const TInfUnidCargaCollectionItem& unidade) {
  TGerador& g = Gerador;
  g.GravarGrupo("infUnidCarga", "284");
  g.GravarCampo(tcInteiro, "280", "tpUnidCarga", 1, 1, 1, unidade.tpUnidCarga,
                "Tipo da Unidade de Carga");
  g.GravarCampo(tcTexto, "281", "idUnidCarga", 1, 20, 1, unidade.idUnidCarga,
                "Identificação da Unidade de Carga");
  for (const TLacUnidCargaCollectionItem& lacre : unidade.lacUnidCarga) {
    g.GravarGrupo("lacUnidCarga", "282");
    g.GravarCampo(tcTexto, "288", "nLacre", 1, 20, 1, lacre.nLacre, kDescLacre);
    g.GravarGrupo("/lacUnidCarga");
  }
  // qtdRat closes each cargo unit, after its seals.
  g.GravarCampo(tcDecimal2, "290", "qtdRat", 0, 6, 0, unidade.qtdRat, kDescQtdRat);
  g.GravarGrupo("/infUnidCarga");
}

// Only the first item of the list is written; its issuers hold their own documents.
void TCTeW::GerarDocAnt(const TdocAnt& docAnt) {
  TGerador& g = Gerador;
  constexpr std::string_view kDescSerie = "Série do Documento Fiscal";
  g.GravarGrupo("docAnt", "282");
  // Items beyond the first are never read here; the caller guarantees at least one.
  const TdocAntCI& item = docAnt.Items(0);
  // Without issuers the docAnt group is still written, empty.
  if (item.emiDocAnt)
    for (const TemiDocAntCI& emi : *item.emiDocAnt) {
      g.GravarGrupo("emiDocAnt", "283");
      g.GravarCNPJCPF("281", "282", 1058, emi.CNPJCPF);
      // IE and UF go together and may both be absent (an issuer without registration): an
      // empty IE element would be rejected.
      if (!Trim(emi.IE).empty()) {
        // IE and UF are written as given, without stripping to digits.
        g.GravarCampo(tcTexto, "286", "IE", 2, 14, 1, emi.IE, "Inscrição Estadual");
        // UF is tied to IE: an issuer with a blank IE gets neither, even if UF is filled.
        g.GravarCampo(tcTexto, "287", "UF", 2, 2, 1, emi.UF, "Sigla da UF");
      }
      g.GravarCampo(tcTexto, "288", "xNome", 1, 60, 1, emi.xNome, "Razão Social ou Nome");
      if (emi.idDocAnt)
        for (const TidDocAntCI& id : *emi.idDocAnt) {
          // Paper and electronic lists each get their own idDocAnt wrapper, so an item holding
          // both yields two idDocAnt groups; an empty or absent list adds none.
          if (id.idDocAntPap && !id.idDocAntPap->Vazia()) {
            g.GravarGrupo("idDocAnt", "289");
            for (const TidDocAntPapCI& pap : *id.idDocAntPap) {
              g.GravarGrupo("idDocAntPap", "290");
              g.GravarCampo(tcInteiro, "291", "tpDoc", 2, 2, 1, pap.tpDoc,
                            "Tipo do Documento originário");
              g.GravarCampo(tcTexto, "292", "serie", 1, 3, 1, pap.serie, kDescSerie);
              g.GravarCampo(tcTexto, "293", "subser", 1, 2, 0, pap.subser, kDescSerie);
              // nDoc is written as an integer here, unlike the text nDoc of infNF.
              g.GravarCampo(tcInteiro, "294", "nDoc", 1, 20, 1, pap.nDoc, "Número da Nota Fiscal");
              g.GravarCampo(tcData, "295", "dEmi", 10, 10, 1, pap.dEmi, kDescDataEmissao);
              g.GravarGrupo("/idDocAntPap");
            }
            g.GravarGrupo("/idDocAnt");
          }
          if (id.idDocAntEle && !id.idDocAntEle->Vazia()) {
            g.GravarGrupo("idDocAnt", "289");
            for (const TidDocAntEleCI& ele : *id.idDocAntEle) {
              g.GravarGrupo("idDocAntEle", "296");
              // The electronic key goes out under chCTe exactly as stored, without the
              // normalization used for infNFe keys.
              g.GravarCampo(tcTexto, "297", "chCTe", 44, 44, 1, ele.chave, "Chave da NFe");
              g.GravarGrupo("/idDocAntEle");
            }
            g.GravarGrupo("/idDocAnt");
          }
        }
      g.GravarGrupo("/emiDocAnt");
    }
  g.GravarGrupo("/docAnt");
}

}  // namespace zv
