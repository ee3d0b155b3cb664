#include "component/conhecimentos.h"

#include <functional>

#include "component/zevu_cte.h"
#include "document/chave_acesso.h"
#include "document/comparacao_infcte.h"
#include "document/conferencia_documento.h"
#include "document/cte_escritor.h"
#include "document/cte_leitor.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "security/assinatura.h"
#include "security/validacao_schema.h"

namespace zv {

std::string Conhecimento::Id() const {
  return CTe.infCTe.ID;
}

std::string Conhecimento::Chave() const {
  return ChaveDoId(CTe.infCTe.ID);
}

TpcnTipoEmissao Conhecimento::tpEmis() const {
  return CTe.Ide.tpEmis;
}

Conhecimento& TConhecimentos::Adicionar() {
  const TConfiguracoes& conf = dono_.Configuracoes;
  auto item = std::make_unique<Conhecimento>(conf.Geral.AgoraNoFuso().TZD);
  TIde& ide = item->CTe.Ide;
  ide.tpCTe = tcNormal;
  ide.modelo = "57";
  ide.verProc = "1.0.0.0";
  ide.tpAmb = conf.WebServices.Ambiente();
  ide.tpEmis = conf.Geral.FormaEmissao();
  itens_.push_back(std::move(item));
  return *itens_.back();
}

Conhecimento& TConhecimentos::Items(int indice) {
  if (indice < 0 || indice >= Count())
    throw Erro("Índice de lista fora dos limites (" + std::to_string(indice) + ")");
  return *itens_[static_cast<std::size_t>(indice)];
}

const Conhecimento& TConhecimentos::Items(int indice) const {
  return const_cast<TConhecimentos*>(this)->Items(indice);
}

void TConhecimentos::GerarCTe() {
  TConfiguracoes& conf = dono_.Configuracoes;
  // What the authority would refuse for sure is refused here, before anything is signed.
  for (const auto& item : itens_) {
    if (!item->SecaoAusente.empty()) throw Erro(item->SecaoAusente);
    ConferirAntesDeAssinar(item->CTe);
  }
  for (auto& item : itens_) {
    TCTeW escritor(item->CTe);
    escritor.schema = TsPL300;
    escritor.Opcoes.AjustarTagNro = !item->DoArquivo;
    escritor.Opcoes.ComoLido = item->DoArquivo;
    escritor.Gerador.Opcoes.ManterTexto = item->DoArquivo;
    escritor.GerarXml(GerarErroSeDVErrado);
    item->Alertas.clear();
    for (const std::string& alerta : escritor.Gerador.ListaDeAlertas)
      item->Alertas += alerta + "\r\n";

    std::string assinado;
    try {
      assinado = AssinarDocumento(TVarianteAssinatura::vaCTe, escritor.Gerador.ArquivoFormatoXML,
                                  *conf.Certificados.Certificado());
    } catch (const std::exception& e) {
      throw Erro("Falha ao assinar Conhecimento de Transporte Eletrônico " +
                 std::to_string(item->CTe.Ide.nCT) + e.what());
    }
    assinado = SubstituirTodos(std::move(assinado),
                               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>", "");
    assinado = SubstituirTodos(std::move(assinado), "<?xml version=\"1.0\"?>", "");
    item->CTe.XMLAssinado = assinado;
    item->SetXML(assinado);
    if (conf.Geral.Salvar) conf.Geral.SalvarArquivo(item->Chave() + "-cte.xml", assinado);
  }
}

void TConhecimentos::Validar() {
  for (auto& item : itens_) {
    if (item->XML().find("<Signature") == std::string::npos) GerarCTe();
    std::string motivo;
    // The CT-e schema leaves the modal's content unchecked; the authority checks it against the
    // road modal's own schema, so it is checked here too before anything is sent.
    const bool rodoviario = item->CTe.Ide.modal == mdRodoviario;
    const bool valido = ValidarContraSchema(item->CTe.XMLAssinado, motivo) &&
                        (!rodoviario || ValidarModalRodoviario(item->CTe.XMLAssinado, motivo,
                                                               PastaSchemasPadrao()));
    if (!valido)
      throw Erro("Falha na validação dos dados do conhecimento " +
                 std::to_string(item->CTe.Ide.nCT) + "\r\n" + item->Alertas + motivo);
  }
}

namespace {

constexpr std::string_view kNamespaceCTe = "http://www.portalfiscal.inf.br/cte";

bool ElementoCTe(const xmlNode* no, std::string_view nome) {
  return no && no->type == XML_ELEMENT_NODE && no->ns && no->ns->href &&
         reinterpret_cast<const char*>(no->ns->href) == kNamespaceCTe &&
         reinterpret_cast<const char*>(no->name) == nome;
}

const xmlNode* FilhoCTe(const xmlNode* no, std::string_view nome) {
  for (const xmlNode* filho = no ? no->children : nullptr; filho; filho = filho->next)
    if (ElementoCTe(filho, nome)) return filho;
  return nullptr;
}

// A CT-e file holds the CT-e element, or the processed CT-e with it, with its infCte group. An
// event, an answer of the authority or any other XML is none.
bool ContemCTe(const TLeitor& leitor) {
  const xmlNode* raiz = leitor.ElementoRaiz();
  const xmlNode* cte = ElementoCTe(raiz, "cteProc") ? FilhoCTe(raiz, "CTe") : raiz;
  return ElementoCTe(cte, "CTe") && FilhoCTe(cte, "infCte");
}

// Generates the model again, without signature, and compares it with the file's text. The key
// fields the writer sets are put back: the document stays as it was read.
std::vector<std::string> Divergencias(TCTe& cte, const std::string& arquivo) {
  const std::string id = cte.infCTe.ID;
  const int cDV = cte.Ide.cDV;
  std::vector<std::string> diferencas;
  try {
    TCTeW escritor(cte);
    escritor.Opcoes.AjustarTagNro = false;
    escritor.Opcoes.ComoLido = true;
    escritor.Gerador.Opcoes.ManterTexto = true;
    escritor.Opcoes.GerarTagAssinatura = taNunca;
    escritor.GerarXml(false);
    diferencas = DiferencasInfCte(arquivo, escritor.Gerador.ArquivoFormatoXML);
  } catch (const std::exception& e) {
    diferencas = {std::string("infCte: ") + e.what()};
  }
  cte.infCTe.ID = id;
  cte.Ide.cDV = cDV;
  return diferencas;
}

// A CT-e written with a namespace prefix ("cte:CTe") is the same document, but the reader looks
// for unprefixed names: the CT-e's own elements are given the default namespace instead (the
// signature keeps its own) and the text is read again.
void RetirarPrefixoCTe(TLeitor& leitor) {
  xmlNode* raiz = leitor.ElementoRaiz();
  bool prefixado = false;
  std::function<void(xmlNode*, xmlNs*)> trocar = [&](xmlNode* no, xmlNs* padrao) {
    for (; no; no = no->next) {
      if (no->type != XML_ELEMENT_NODE) continue;
      if (no->ns && no->ns->prefix && no->ns->href &&
          reinterpret_cast<const char*>(no->ns->href) == kNamespaceCTe) {
        if (!padrao) return;
        no->ns = padrao;
        prefixado = true;
      }
      trocar(no->children, padrao);
    }
  };
  if (!raiz || !raiz->ns || !raiz->ns->prefix) return;
  xmlNs* padrao = xmlNewNs(raiz, reinterpret_cast<const xmlChar*>(kNamespaceCTe.data()), nullptr);
  trocar(raiz, padrao);
  if (!prefixado) return;
  xmlChar* texto = nullptr;
  int tamanho = 0;
  xmlDocDumpMemoryEnc(leitor.docxml(), &texto, &tamanho, "UTF-8");
  const std::string normalizado(reinterpret_cast<const char*>(texto),
                                static_cast<std::size_t>(tamanho));
  xmlFree(texto);
  leitor.AbrirTexto(normalizado);
}

}  // namespace

void TConhecimentos::CarregarArquivo(const std::string& caminho) {
  Adicionar();
  try {
    TCTeR leitor(itens_.back()->CTe);
    try {
      leitor.Leitor.AbrirArquivo(caminho);
    } catch (const std::exception& e) {
      throw Erro("Falha ao carregar o arquivo " + caminho + ": " + e.what());
    }
    RetirarPrefixoCTe(leitor.Leitor);
    if (!ContemCTe(leitor.Leitor))
      throw Erro("O arquivo " + caminho + " nao contem um CT-e valido");
    try {
      leitor.LerXml();
    } catch (const std::exception& e) {
      throw Erro("Falha ao carregar o arquivo " + caminho + ": " + e.what());
    }
    Conhecimento& item = *itens_.back();
    item.DoArquivo = true;
    item.Divergencias = Divergencias(item.CTe, leitor.Leitor.Arquivo);
  } catch (...) {
    itens_.pop_back();
    throw;
  }
}

}  // namespace zv
