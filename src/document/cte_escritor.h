#pragma once
// The CT-e XML writer: turns one document of the model into the CT-e XML of layout 4.00 through
// one generator. It computes the access key, writes every group, appends the QR-code group and,
// when the options ask for it, the Signature element rebuilt from the values stored in the
// document. Bad data never stops it: every violation becomes an alert line of the generator.
#include <string>
#include <string_view>

#include "document/conversao.h"
#include "document/cte.h"
#include "document/gerador.h"

namespace zv {

class TCTeW {
 public:
  // Options of the writer (the generator keeps its own options in Gerador.Opcoes).
  struct TGeradorOpcoes {
    // House numbers of one or two digits are padded with zeros to three.
    bool AjustarTagNro = true;
    // Municipality names are replaced by those of the files "MunIBGE-UF<code>.txt".
    bool NormatizarMunicipios = false;
    // When the Signature element is appended after infCTeSupl.
    TpcnTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
    // Folder prefix of the municipality files, used exactly as given.
    std::string PathArquivoMunicipios;
    // Check the free-zone registrations (dest ISUF, infNFe PIN).
    bool ValidarInscricoes = false;
    bool ValidarListaServicos = false;  // no effect on a CT-e
    // The document was read from a file and is written as it was read: the payer indicator
    // (indIEToma) as read instead of computed, an address without country as Brazilian.
    bool ComoLido = false;
  };

  explicit TCTeW(TCTe& cte);
  TCTeW(const TCTeW&) = delete;
  TCTeW& operator=(const TCTeW&) = delete;

  TGerador Gerador;
  TCTe& CTe;
  TpcnSchema schema = TsPL005c;  // changes nothing in the output
  TGeradorOpcoes Opcoes;

  // Writes the XML into Gerador.ArquivoFormatoXML and the alerts into Gerador.ListaDeAlertas
  // (alerts of an earlier run are kept). Sets CTe.infCTe.ID to "CTe" + the key and Ide.cDV to its
  // check digit. With `conferirDV`, a check digit in the document that differs from the computed
  // one raises zv::Erro and nothing is written. True when no alert was recorded.
  bool GerarXml(bool conferirDV = false);

 private:
  // Group tag, group ID and the IDs of xLgr, nro, xCpl, xBairro, cMun, xMun, CEP, UF, cPais, xPais
  // (for the issuer: fone in place of cPais, nothing for xPais).
  struct IdsEndereco {
    std::string_view grupo, idGrupo;
    std::string_view ids[10];
  };

  void GerarChave(bool conferirDV);
  void GerarIde();
  int IndicadorIEToma() const;
  void GerarToma();
  void GerarCompl();
  void GerarEntrega(const TEntrega& entrega);
  void GerarEmit();
  void GerarRem();
  // Group tag and ID, then the IDs of CNPJ, CPF, IE, xNome, fone, email and the address.
  struct IdsParte {
    std::string_view grupo, idGrupo, idCNPJ, idCPF, idIE, idxNome, idFone, idEmail;
    IdsEndereco endereco;
  };
  template <class Parte>
  void GerarExpedReceb(const Parte& p, const TEndereco& endereco, const IdsParte& ids);
  void GerarExped();
  void GerarReceb();
  void GerarDest();
  // The issuer's address is always Brazilian and carries its telephone instead of the country.
  void GerarEndereco(const TEndereco& e, const IdsEndereco& ids, bool emitente,
                     std::string_view fone = "");
  int PaisDoEndereco(int cPais, const std::string& UF) const;
  std::string NomeMunicipio(int codigo, const std::string& uf, const std::string& nome) const;
  void GerarVPrest();
  void GerarImp();
  void GerarICMS();
  void GerarICMSUFFim(const TICMSUFFim& fim);
  // Tax reform groups (IBS and CBS), in the places the layout puts them.
  void GerarIdeReforma();
  void GerarIBSCBS(const TIBSCBS& ibscbs);
  void GerarGIBSCBS(const TgIBSCBS& g);
  void GerarTributoIBSCBS(const TTributoIBSCBS& t);
  void GerarPgtoVinc();
  void GerarInfCTeNorm();
  void GerarInfCarga(const TInfCarga& carga);
  void GerarInfDoc(const TInfDoc& doc);
  void GerarInfDCe(const TInfDoc& doc);
  void GerarInfNF(const TInfNFCollectionItem& nf);
  void GerarInfNFe(const TInfNFECollectionItem& nfe);
  void GerarInfOutros(const TInfOutrosCollectionItem& outros);
  void GerarUnidades(const TInfUnidTranspCollection& transp, const TInfUnidCargaCollection& carga);
  void GerarUnidCarga(const TInfUnidCargaCollectionItem& unidade);
  void GerarDocAnt(const TdocAnt& docAnt);
  void GerarInfModal();
  void GerarCobr();
  void GerarInfCteSub();
  void GerarInfGlobalizado(const TinfCTeNorm& norm);
  void GerarInfCteComp();
  void GerarInfCteAnu();
  void GerarAutXML();
  // Remarks, new vehicles, linked multimodal CT-e, the invoice, content declarations, the
  // software's technical contact and the portal's own request and signature.
  void GerarObservacoes(const TCompl& c);
  void GerarVeicNovos(const TinfCTeNorm& norm);
  void GerarInfServVinc(const TinfCTeNorm& norm);
  void GerarFat(const TFat& fat);
  void GerarRespTecSolicPAA();
  void GerarInfCTeSupl();
  void GerarAssinaturaDoDocumento();
  // More than 990 items of a list: one alert; every item is still written.
  void ConferirMaximo(int quantidade, std::string_view id, std::string_view tag,
                      std::string_view descricao);
};

// Writes the Signature element of a CT-e from stored values (reference "#CTe" + URI) into
// `gerador`, whose XML is cleared first; its IdentarXML option is kept. The values are text
// fields of at most 999 characters (an empty one is written as an empty element, without alert).
// True when the generator recorded no alert.
bool GerarAssinatura(const TSignature& assinatura, TGerador& gerador);

}  // namespace zv
