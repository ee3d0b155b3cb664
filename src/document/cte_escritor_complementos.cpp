// The writer's less common groups: remarks for the taxpayer and the tax authority, new vehicles,
// linked multimodal CT-e, the invoice of the charge, content declarations, the software's
// technical contact and what the authority's own portal adds.
#include "document/chave_acesso.h"
#include "document/cte_escritor.h"
#include "platform/texto.h"

namespace zv {

// One lambda writes both lists with the same layout; only the group tag and its ID differ.
void TCTeW::GerarObservacoes(const TCompl& c) {
  TGerador& g = Gerador;
  const auto gravar = [&](const TColecao<TObsContCollectionItem>& lista, std::string_view grupo,
                          std::string_view id) {
    for (const TObsContCollectionItem& o : lista) {
      // xCampo goes into an attribute, so it is escaped with TextoXml; xTexto is an element value.
      g.GravarGrupo(std::string(grupo) + " xCampo=\"" + g.TextoXml(o.xCampo) + "\"", id);
      g.GravarCampo(tcTexto, id, "xTexto", 1, 60, 1, o.xTexto, "Conteúdo do campo");
      g.GravarGrupo("/" + std::string(grupo));
    }
    // Checked after the loop: 12 ObsCont items still give 12 groups plus a single alert with ID
    // "90".
    if (lista.Count() > 10)
      g.IncluirAlerta(id, grupo, "Número de ocorrências maior que o máximo permitido - Máximo 10",
                      "Observações");
  };
  // ObsCont groups always precede ObsFisco groups, each list in its stored order.
  gravar(c.ObsCont, "ObsCont", "90");
  gravar(c.ObsFisco, "ObsFisco", "93");
}

void TCTeW::GerarVeicNovos(const TinfCTeNorm& norm) {
  TGerador& g = Gerador;
  // One veicNovos group per vehicle; an empty list writes nothing.
  for (const TveicNovosCollectionItem& v : norm.veicNovos) {
    g.GravarGrupo("veicNovos", "391");
    g.GravarCampo(tcTexto, "392", "chassi", 17, 17, 1, v.chassi, "Chassi do veículo");
    g.GravarCampo(tcTexto, "393", "cCor", 1, 4, 1, v.cCor, "Cor do veículo");
    g.GravarCampo(tcTexto, "394", "xCor", 1, 40, 1, v.xCor, "Descrição da cor");
    g.GravarCampo(tcTexto, "395", "cMod", 1, 6, 1, v.cMod, "Código Marca Modelo");
    g.GravarCampo(tcDecimal2, "396", "vUnit", 1, 15, 1, v.vUnit, "Valor Unitário do Veículo");
    g.GravarCampo(tcDecimal2, "397", "vFrete", 1, 15, 1, v.vFrete, "Frete Unitário");
    g.GravarGrupo("/veicNovos");
  }
}

void TCTeW::GerarInfServVinc(const TinfCTeNorm& norm) {
  // No wrapper for an empty list; otherwise one infServVinc holds one infCTeMultimodal per key.
  if (norm.infServVinc.empty()) return;
  Gerador.GravarGrupo("infServVinc");
  for (const std::string& chave : norm.infServVinc) {
    Gerador.GravarGrupo("infCTeMultimodal");
    // Non-digits are stripped first, so a key typed with spaces or dots still counts as its 44
    // digits.
    Gerador.GravarCampo(tcDigitos, "", "chCTeMultimodal", 44, 44, 1, SomenteDigitos(chave),
                        "Chave do CT-e Multimodal");
    Gerador.GravarGrupo("/infCTeMultimodal");
  }
  Gerador.GravarGrupo("/infServVinc");
}

void TCTeW::GerarFat(const TFat& fat) {
  TGerador& g = Gerador;
  // Called from GerarCobr only when the charge has an invoice.
  g.GravarGrupo("fat", "334");
  g.GravarCampo(tcTexto, "335", "nFat", 1, 60, 0, fat.nFat, "Número da fatura");
  g.GravarCampo(tcDecimal2, "336", "vOrig", 1, 15, 0, fat.vOrig, "Valor original da fatura");
  g.GravarCampo(tcDecimal2, "336a", "vDesc", 1, 15, 0, fat.vDesc, "Valor do desconto");
  g.GravarCampo(tcDecimal2, "336b", "vLiq", 1, 15, 0, fat.vLiq, "Valor líquido da fatura");
  g.GravarGrupo("/fat");
}

void TCTeW::GerarRespTecSolicPAA() {
  TGerador& g = Gerador;
  // The technical contact, the request and the portal data are each written only when present: a
  // null pointer or blank text skips its group.
  if (const TinfRespTec* r = CTe.infRespTec.get()) {
    g.GravarGrupo("infRespTec");
    g.GravarCNPJ("#081", r->CNPJ, true, 1058);
    g.GravarCampo(tcTexto, "#082", "xContato", 2, 60, 1, r->xContato, "Nome da pessoa de contato");
    g.GravarCampo(tcTexto, "#083", "email", 6, 60, 1, r->email, "Email da pessoa de contato");
    g.GravarCampo(tcTexto, "#084", "fone", 7, 12, 1, r->fone, "Telefone da pessoa de contato");
    g.GravarCampo(tcTexto, "#085", "idCSRT", 3, 3, 0, r->idCSRT,
                  "Identificador do código de segurança do responsável técnico");
    g.GravarCampo(tcTexto, "#086", "hashCSRT", 28, 28, 0, r->hashCSRT,
                  "Hash do token do código de segurança do responsável técnico");
    g.GravarGrupo("/infRespTec");
  }
  // A request of only spaces counts as absent, but when written the text goes out untrimmed.
  if (!Trim(CTe.xSolic).empty()) {
    g.GravarGrupo("infSolicNFF");
    g.GravarCampo(tcTexto, "", "xSolic", 2, 8000, 1, CTe.xSolic,
                  "Solicitação do pedido de emissão");
    g.GravarGrupo("/infSolicNFF");
  }
  // Inside infPAA the portal CNPJ, stripped to digits, comes before PAASignature, which nests the
  // RSA key's modulus and exponent after the signature value.
  if (const TinfPAA* paa = CTe.infPAA.get()) {
    g.GravarGrupo("infPAA");
    g.GravarCampo(tcDigitos, "", "CNPJPAA", 14, 14, 1, SomenteDigitos(paa->CNPJPAA),
                  "CNPJ do Portal de Autorização");
    g.GravarGrupo("PAASignature");
    g.GravarCampo(tcTexto, "", "SignatureValue", 1, 9999, 1, paa->SignatureValue,
                  "Assinatura digital padrão RSA");
    g.GravarGrupo("RSAKeyValue");
    g.GravarCampo(tcTexto, "", "Modulus", 1, 9999, 1, paa->Modulus, "Módulo");
    g.GravarCampo(tcTexto, "", "Exponent", 1, 9999, 1, paa->Exponent, "Expoente");
    g.GravarGrupo("/RSAKeyValue");
    g.GravarGrupo("/PAASignature");
    g.GravarGrupo("/infPAA");
  }
}

}  // namespace zv
