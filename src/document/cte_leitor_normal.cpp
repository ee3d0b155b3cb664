// The reader's normal-CT-e content: cargo and carried documents by walking the nodes of the
// parsed document, previous documents, insurance, road modal, substitution, invoicing and
// globalisation by text search.
#include <libxml/tree.h>

#include <cstring>

#include "document/chave_acesso.h"
#include "document/cte_leitor.h"
#include "platform/texto.h"

namespace zv {

namespace {

// Each helper reads occurrence 1 of a field from a node of the parsed document through the static
// LerCampoNo. It does not depend on any group cut out by text search, so it can be used on any
// repeated element.
std::string TextoNo(TNoXml no, std::string_view tag) {
  return TLeitor::LerCampoNo(no, tcTexto, 1, tag).Texto();
}
int InteiroNo(TNoXml no, std::string_view tag) {
  return TLeitor::LerCampoNo(no, tcInteiro, 1, tag).Inteiro();
}
TDateTime DataNo(TNoXml no, std::string_view tag) {
  return TLeitor::LerCampoNo(no, tcData, 1, tag).DataHora();
}
Moeda ValorNo(TNoXml no, TTipoCampo tipo, std::string_view tag) {
  return TLeitor::LerCampoNo(no, tipo, 1, tag).ComoMoeda();
}

// Calls `ler` for each direct child of `no` named `nome`, in document order.
template <class Funcao>
void ParaCadaFilho(TNoXml no, std::string_view nome, Funcao ler) {
  // Children are numbered from 1, and the loop ends at the first number BuscarFilho does not find,
  // so ler sees each occurrence once, in document order.
  for (int n = 1;; ++n) {
    const TNoXml filho = TLeitor::BuscarFilho(no, nome, n);
    if (!filho) return;
    ler(filho);
  }
}

// True only for a non-null element with exactly that name and no namespace prefix. A root in a
// default namespace matches; a prefixed root such as cte:CTe does not.
bool RaizChamada(TNoXml raiz, const char* nome) {
  return raiz && !(raiz->ns && raiz->ns->prefix) &&
         std::strcmp(reinterpret_cast<const char*>(raiz->name), nome) == 0;
}

// infCTeNorm of a CT-e document or of the CT-e inside a cteProc document.
TNoXml NoInfCTeNorm(const TLeitor& leitor) {
  const TNoXml raiz = leitor.ElementoRaiz();
  // A root that holds infCTeNorm as a direct child is used first. Otherwise the path is CTe,
  // infCte, infCTeNorm, where CTe is either the root itself or the CTe child of a cteProc root.
  if (const TNoXml no = TLeitor::BuscarFilho(raiz, "infCTeNorm")) return no;
  TNoXml cte = nullptr;
  if (RaizChamada(raiz, "CTe"))
    cte = raiz;
  else if (RaizChamada(raiz, "cteProc"))
    cte = TLeitor::BuscarFilho(raiz, "CTe");
  return TLeitor::BuscarFilho(TLeitor::BuscarFilho(cte, "infCte"), "infCTeNorm");
}

void LerUnidCarga(TNoXml no, TInfUnidCargaCollectionItem& unidade) {
  unidade.tpUnidCarga = InteiroNo(no, "tpUnidCarga");
  unidade.idUnidCarga = TextoNo(no, "idUnidCarga");
  ParaCadaFilho(no, "lacUnidCarga", [&](TNoXml lacre) {
    unidade.lacUnidCarga.Add().nLacre = TextoNo(lacre, "nLacre");
  });
  // qtdRat is taken as a plain number with two decimals through Numero, not as Moeda like the
  // monetary fields.
  unidade.qtdRat = TLeitor::LerCampoNo(no, tcDecimal2, 1, "qtdRat").Numero();
}

// The transport units (each with its seals and its own cargo units), then the cargo units of the
// document itself.
template <class Documento>
void LerUnidades(TNoXml no, Documento& doc) {
  // Cargo units nested in a transport unit go to that unit. Only those that are direct children of
  // the document go to doc.InfUnidCarga at the end, so none is added twice.
  ParaCadaFilho(no, "infUnidTransp", [&](TNoXml u) {
    TInfUnidTranspCollectionItem& unidade = doc.InfUnidTransp.Add();
    unidade.tpUnidTransp = InteiroNo(u, "tpUnidTransp");
    unidade.idUnidTransp = TextoNo(u, "idUnidTransp");
    ParaCadaFilho(u, "lacUnidTransp", [&](TNoXml lacre) {
      unidade.lacUnidTransp.Add().nLacre = TextoNo(lacre, "nLacre");
    });
    ParaCadaFilho(u, "infUnidCarga",
                  [&](TNoXml c) { LerUnidCarga(c, unidade.infUnidCarga.Add()); });
    unidade.qtdRat = TLeitor::LerCampoNo(u, tcDecimal2, 1, "qtdRat").Numero();
  });
  ParaCadaFilho(no, "infUnidCarga", [&](TNoXml c) { LerUnidCarga(c, doc.InfUnidCarga.Add()); });
}

void LerInfNF(TNoXml no, TInfNFCollectionItem& nf) {
  nf.nRoma = TextoNo(no, "nRoma");
  nf.nPed = TextoNo(no, "nPed");
  nf.modelo = InteiroNo(no, "mod");
  nf.serie = TextoNo(no, "serie");
  nf.nDoc = TextoNo(no, "nDoc");
  nf.dEmi = DataNo(no, "dEmi");
  nf.vBC = ValorNo(no, tcDecimal2, "vBC");
  nf.vICMS = ValorNo(no, tcDecimal2, "vICMS");
  nf.vBCST = ValorNo(no, tcDecimal2, "vBCST");
  // Read too, so that a loaded CT-e is sent again with the invoice's tax value intact.
  nf.vST = ValorNo(no, tcDecimal2, "vST");
  nf.vProd = ValorNo(no, tcDecimal2, "vProd");
  nf.vNF = ValorNo(no, tcDecimal2, "vNF");
  nf.nCFOP = InteiroNo(no, "nCFOP");
  nf.nPeso = ValorNo(no, tcDecimal3, "nPeso");
  nf.PIN = TLeitor::LerCampoNo(no, tcDigitos, 1, "PIN").Texto();
  nf.dPrev = DataNo(no, "dPrev");
  LerUnidades(no, nf);
}

void LerInfNFe(TNoXml no, TInfNFECollectionItem& nfe) {
  nfe.chave = TextoNo(no, "chave");
  nfe.PIN = TextoNo(no, "PIN");
  nfe.dPrev = DataNo(no, "dPrev");
  LerUnidades(no, nfe);
}

void LerInfOutros(TNoXml no, TInfOutrosCollectionItem& outros) {
  // Read as a number, kept with its two digits: "00" must not come back as "0".
  outros.tpDoc = CompletarZeros(InteiroNo(no, "tpDoc"), 2);
  outros.descOutros = TextoNo(no, "descOutros");
  outros.nDoc = TextoNo(no, "nDoc");
  outros.dEmi = DataNo(no, "dEmi");
  outros.vDocFisc = ValorNo(no, tcDecimal2, "vDocFisc");
  outros.dPrev = DataNo(no, "dPrev");
  LerUnidades(no, outros);
}

}  // namespace

void TCTeR::LerInfCTeNorm() {
  // Nothing of the normal CT-e is created when infCTeNorm is absent, and LerReforma later tests
  // CTe.infCTeNorm before adding infDCe keys.
  if (!Grupo(1, "infCTeNorm")) return;
  TinfCTeNorm& norm = Criar(CTe.infCTeNorm);
  // LerDocAnt and LerSeg look for level-2 groups inside the infCTeNorm cut out above. They must
  // therefore run before LerModal and LerSubCobrGlobalizado cut out other level-1 groups.
  LerCargaEDocumentos(norm);
  LerDocAnt(norm);
  LerSeg(norm);
  LerModal();
  LerSubCobrGlobalizado(norm);
}

void TCTeR::LerCargaEDocumentos(TinfCTeNorm& norm) {
  // The node is found from the document root, not from Leitor.Grupo. The repeated, nested elements
  // of infDoc and infCarga are walked node by node, without cutting groups at deeper levels.
  const TNoXml no = NoInfCTeNorm(Leitor);
  if (const TNoXml carga = TLeitor::BuscarFilho(no, "infCarga")) {
    norm.infCarga.vMerc = ValorNo(carga, tcDecimal2, "vCarga");
    norm.infCarga.proPred = TextoNo(carga, "proPred");
    norm.infCarga.xOutCat = TextoNo(carga, "xOutCat");
    ParaCadaFilho(carga, "infQ", [&](TNoXml q) {
      TInfQCollectionItem& item = norm.infCarga.InfQ.Add();
      item.cUnid = static_cast<UnidMed>(InteiroNo(q, "cUnid"));
      item.tpMed = TextoNo(q, "tpMed");
      item.qCarga = ValorNo(q, tcDecimal4, "qCarga");
    });
    norm.infCarga.vCargaAverb = ValorNo(carga, tcDecimal2, "vCargaAverb");
  }
  if (const TNoXml doc = TLeitor::BuscarFilho(no, "infDoc")) {
    TInfDoc& infDoc = norm.infDoc;
    // Each kind keeps document order in its own collection; the interleaving of infNF, infNFe and
    // infOutros in the text is not kept.
    ParaCadaFilho(doc, "infNF", [&](TNoXml n) { LerInfNF(n, infDoc.infNF.Add()); });
    ParaCadaFilho(doc, "infNFe", [&](TNoXml n) { LerInfNFe(n, infDoc.infNFe.Add()); });
    ParaCadaFilho(doc, "infOutros", [&](TNoXml n) { LerInfOutros(n, infDoc.infOutros.Add()); });
  }
  ParaCadaFilho(no, "veicNovos", [&](TNoXml v) {
    TveicNovosCollectionItem& veiculo = norm.veicNovos.Add();
    veiculo.chassi = TextoNo(v, "chassi");
    veiculo.cCor = TextoNo(v, "cCor");
    veiculo.xCor = TextoNo(v, "xCor");
    veiculo.cMod = TextoNo(v, "cMod");
    veiculo.vUnit = ValorNo(v, tcDecimal2, "vUnit");
    veiculo.vFrete = ValorNo(v, tcDecimal2, "vFrete");
  });
  // Only the chCTeMultimodal of each infCTeMultimodal inside infServVinc is kept, as a plain list
  // of keys.
  ParaCadaFilho(TLeitor::BuscarFilho(no, "infServVinc"), "infCTeMultimodal",
                [&](TNoXml m) { norm.infServVinc.push_back(TextoNo(m, "chCTeMultimodal")); });
}

void TCTeR::LerDocAnt(TinfCTeNorm& norm) {
  // Each level is cut inside the one above: docAnt at level 2, emiDocAnt at 3, idDocAnt at 4, and
  // its paper and electronic documents at 5. Occurrences are counted from 1 until Grupo finds
  // none.
  for (int d = 1; Grupo(2, "docAnt", d); ++d) {
    TdocAntCI& docAnt = Criar(norm.docAnt).Add();
    for (int e = 1; Grupo(3, "emiDocAnt", e); ++e) {
      TemiDocAntCI& emi = Criar(docAnt.emiDocAnt).Add();
      emi.CNPJCPF = Leitor.LerCNPJCPF();
      emi.IE = Texto("IE");
      emi.UF = Texto("UF");
      emi.xNome = Texto("xNome");
      for (int i = 1; Grupo(4, "idDocAnt", i); ++i) {
        TidDocAntCI& id = Criar(emi.idDocAnt).Add();
        for (int p = 1; Grupo(5, "idDocAntPap", p); ++p) {
          TidDocAntPapCI& pap = Criar(id.idDocAntPap).Add();
          pap.tpDoc = Inteiro("tpDoc");
          pap.serie = Texto("serie");
          pap.subser = Texto("subser");
          pap.nDoc = Inteiro("nDoc");
          pap.dEmi = Data(tcData, "dEmi");
        }
        // The level-5 search still runs inside the current idDocAnt, so the paper and electronic
        // documents of the same idDocAnt are both read.
        for (int p = 1; Grupo(5, "idDocAntEle", p); ++p) {
          const std::string chCTe = Texto("chCTe");
          // chCTe wins. When it is empty or only spaces, chave is used, so an idDocAntEle with
          // only <chave>K</chave> gives K.
          Criar(id.idDocAntEle).Add().chave = Trim(chCTe).empty() ? Texto("chave") : chCTe;
        }
      }
    }
  }
}

void TCTeR::LerSeg(TinfCTeNorm& norm) {
  for (int n = 1; Grupo(2, "seg", n); ++n) {
    TInfSegCollectionItem& seg = norm.infSeg.Add();
    seg.respSeg = static_cast<TpcteRspSeg>(Inteiro("respSeg"));
    seg.xSeg = Texto("xSeg");
    seg.nApol = Texto("nApol");
    seg.nAver = Texto("nAver");
    // The vCarga of seg fills vMerc with three decimals, unlike the vCarga of infCarga, which is
    // read with two.
    seg.vMerc = Valor(tcDecimal3, "vCarga");
  }
}

void TCTeR::LerModal() {
  // Only the road modal is read; when infModal or its rodo group is absent, Rodo keeps its
  // defaults. From here on, infModal is the level-1 group.
  if (!Grupo(1, "infModal") || !Grupo(2, "rodo")) return;
  TRodo& rodo = CTe.Rodo;
  rodo.RNTRC = Leitor.LerCampo(tcDigitos, "RNTRC").Texto();
  for (int n = 1; Grupo(3, "occ", n); ++n) {
    TpcteOCCCollectionItem& occ = Criar(rodo.occ).Add();
    occ.serie = Texto("serie");
    occ.nOCC = Inteiro("nOcc");
    occ.dEmi = Data(tcData, "dEmi");
    if (Grupo(4, "emiOcc")) {
      occ.EmiOCC.CNPJ = Texto("CNPJ");
      occ.EmiOCC.cInt = Texto("cInt");
      occ.EmiOCC.IE = Texto("IE");
      occ.EmiOCC.UF = Texto("UF");
      occ.EmiOCC.fone = Texto("fone");
    }
  }
  // valePed is sought at level 3 inside rodo, as are veic, lacRodo and moto, so it does not depend
  // on how many occ groups were read.
  if (Grupo(3, "valePed")) {
    TValePed& vale = Criar(rodo.valePed);
    vale.CNPJForn = Texto("CNPJForn");
    vale.nCompra = Texto("nCompra");
    vale.CNPJPg = Texto("CNPJPg");
    vale.vValePed = Valor(tcDecimal2, "vValePed");
  }
  LerVeiculos(rodo);
  for (int n = 1; Grupo(3, "lacRodo", n); ++n) Criar(rodo.lacRodo).Add().nLacre = Texto("nLacre");
  for (int n = 1; Grupo(3, "moto", n); ++n) {
    TMotoristaCollectionItem& moto = Criar(rodo.moto).Add();
    moto.xNome = Texto("xNome");
    moto.CPF = Texto("CPF");
  }
}

void TCTeR::LerVeiculos(TRodo& rodo) {
  for (int n = 1; Grupo(3, "veic", n); ++n) {
    TVeiculoCollectionItem& veic = Criar(rodo.veic).Add();
    veic.cInt = Texto("cInt");
    veic.RENAVAM = Texto("RENAVAM");
    veic.placa = Texto("placa");
    veic.tara = Inteiro("tara");
    veic.capKG = Inteiro("capKG");
    veic.capM3 = Inteiro("capM3");
    // Only the text T gives pvTerceiro; any other value, the empty text included, gives pvProprio.
    veic.tpProp = Texto("tpProp") == "T" ? pvTerceiro : pvProprio;
    veic.tpVeic = static_cast<TpcteVeic>(Inteiro("tpVeic"));
    veic.tpRod = static_cast<TpcteRodado>(Inteiro("tpRod"));
    veic.tpCar = static_cast<TpcteCarroceria>(Inteiro("tpCar"));
    veic.UF = Texto("UF");
    if (Grupo(4, "prop")) {
      Tprop& prop = Criar(veic.Prop);
      const std::string cpf = Texto("CPF");
      // CPF is preferred; CNPJ is taken when CPF is empty or blank.
      prop.CNPJCPF = Trim(cpf).empty() ? Texto("CNPJ") : cpf;
      prop.RNTRC = Texto("RNTRC");
      prop.xNome = Texto("xNome");
      prop.IE = Texto("IE");
      prop.UF = Texto("UF");
      // This tpProp is the owner's type, read as an integer and cast, not the vehicle's letter
      // read above.
      prop.tpProp = static_cast<TpcteProp>(Inteiro("tpProp"));
    }
  }
}

void TCTeR::LerSubCobrGlobalizado(TinfCTeNorm& norm) {
  if (Grupo(1, "infCteSub")) {
    CTe.infCteSub.chCte = Texto("chCte");
    CTe.infCteSub.indAlteraToma = Texto("indAlteraToma");
  }
  if (Grupo(1, "cobr") && Grupo(2, "fat")) {
    TFat& fat = Criar(CTe.Cobr.fat);
    fat.nFat = Texto("nFat");
    fat.vOrig = Valor(tcDecimal2, "vOrig");
    fat.vDesc = Valor(tcDecimal2, "vDesc");
    fat.vLiq = Valor(tcDecimal2, "vLiq");
  }
  // cobr is tested on its own, so the dup list is read whether or not fat exists, with cobr again
  // as the level-1 group for the dup search.
  if (Grupo(1, "cobr"))
    for (int n = 1; Grupo(2, "dup", n); ++n) {
      TdupCI& dup = CTe.Cobr.dup.Add();
      dup.nDup = Texto("nDup");
      dup.dVenc = Data(tcData, "dVenc");
      dup.vDup = Valor(tcDecimal2, "vDup");
    }
  if (Grupo(1, "infGlobalizado")) norm.infGlobalizado.xObs = Texto("xObs");
}

}  // namespace zv
