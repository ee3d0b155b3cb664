/*
 * Builds the detEvento elements of the event types with libxml2, and reads the correction file of
 * a correction letter. Each GerarNoDetalhe creates its element in the caller's document without
 * linking it; the event writer attaches it under detEvento. The correction letter copies the
 * evCCeCTe found in its file, dropping blank text and adding descEvento and xCondUso when they are
 * absent. The field-built details write descEvento, then their Campos pairs in order, then one
 * infEntrega per NF-e key. The small tree helpers match elements by local name only.
 */
#include "webservices/evento_detalhe.h"

#include <string_view>

#include "platform/erro.h"

namespace zv {

namespace {

const xmlChar* X(const char* texto) {
  return reinterpret_cast<const xmlChar*>(texto);
}

// Matches element nodes by exact, case-sensitive local name, whatever their namespace; null or
// non-element nodes never match.
bool Chamado(const xmlNode* no, std::string_view nome) {
  return no && no->type == XML_ELEMENT_NODE && no->name &&
         nome == reinterpret_cast<const char*>(no->name);
}

// Searches depth-first in document order over the node, its descendants and then its following
// siblings, so the first match in reading order wins.
xmlNode* BuscarEmProfundidade(xmlNode* no, std::string_view nome) {
  for (; no; no = no->next) {
    if (Chamado(no, nome)) return no;
    if (xmlNode* achado = BuscarEmProfundidade(no->children, nome)) return achado;
  }
  return nullptr;
}

// Only direct children are examined; a null node yields null.
xmlNode* Filho(xmlNode* no, std::string_view nome) {
  for (xmlNode* f = no ? no->children : nullptr; f; f = f->next)
    if (Chamado(f, nome)) return f;
  return nullptr;
}

// xmlNodeGetContent joins the text of every descendant, so a field holding nested elements returns
// all their text run together. The libxml2 copy is freed here.
std::string Conteudo(const xmlNode* no) {
  xmlChar* c = xmlNodeGetContent(no);
  if (!c) return {};
  std::string texto = reinterpret_cast<const char*>(c);
  xmlFree(c);
  return texto;
}

// The indentation of a hand-written file is not content: it would only reach the signed text.
void RetirarBrancos(xmlNode* no) {
  for (xmlNode* f = no->children; f;) {
    // The next sibling is read before f may be freed, since f->next cannot be read afterwards.
    xmlNode* proximo = f->next;
    // Only whitespace-only text nodes are removed; text with any other character is kept whole,
    // including its surrounding spaces.
    if (f->type == XML_TEXT_NODE && xmlIsBlankNode(f)) {
      xmlUnlinkNode(f);
      xmlFreeNode(f);
    } else if (f->type == XML_ELEMENT_NODE) {
      RetirarBrancos(f);
    }
    f = proximo;
  }
}

// Codes outside these four give an empty description.
const char* DescricaoManifestacao(int tipo) {
  switch (tipo) {
    case 210200:
      return "Confirmacao da Operacao";
    case 210210:
      return "Ciencia da Operacao";
    case 210220:
      return "Desconhecimento da Operacao";
    case 210240:
      return "Operação não Realizada";
    default:
      return "";
  }
}

}  // namespace

TDetEventoCartaCorrecao::TDetEventoCartaCorrecao(const std::string& arquivo) : arquivo_(arquivo) {
  descEvento = "Carta de Correcao";
  // Reading errors are caught so construction never fails on a bad file. Arquivo is cleared so
  // Texto() is empty, and the message waits in erro_ for GerarNoDetalhe.
  try {
    leitor_.AbrirArquivo(arquivo);
  } catch (const std::exception& e) {
    leitor_.Arquivo.clear();
    erro_ = e.what();
  }
}

xmlNode* TDetEventoCartaCorrecao::ElementoCorrecao() const {
  xmlNode* raiz = leitor_.ElementoRaiz();
  // The root is returned when it is evCCeCTe itself; otherwise only its descendants are searched.
  // No document gives null.
  if (!raiz || Chamado(raiz, "evCCeCTe")) return raiz;
  return BuscarEmProfundidade(raiz->children, "evCCeCTe");
}

xmlNode* TDetEventoCartaCorrecao::GerarNoDetalhe(xmlDoc* documento) const {
  if (!leitor_.docxml()) throw Erro("XML " + arquivo_ + " eh invalido. Erro: " + erro_);
  xmlNode* origem = ElementoCorrecao();
  // A file with no evCCeCTe anywhere has its whole root copied as the detail.
  if (!origem) origem = leitor_.ElementoRaiz();
  // The deep copy belongs to the event's document, so the reader's tree stays unchanged and can be
  // copied again for another event.
  xmlNode* no = xmlDocCopyNode(origem, documento, 1);
  if (!no) throw Erro("XML " + arquivo_ + " eh invalido. Erro: sem memória");
  RetirarBrancos(no);
  // A descEvento or xCondUso already in the file is kept with its own text; the members are used
  // only for missing ones.
  if (!Filho(no, "descEvento")) {
    xmlNode* desc = xmlNewDocNode(documento, nullptr, X("descEvento"), nullptr);
    xmlNodeAddContent(desc, X(descEvento.c_str()));
    if (no->children) {
      xmlAddPrevSibling(no->children, desc);
    } else {
      xmlAddChild(no, desc);
    }
  }
  if (!Filho(no, "xCondUso")) {
    xmlNode* cond = xmlNewChild(no, nullptr, X("xCondUso"), nullptr);
    xmlNodeAddContent(cond, X(xCondUso.c_str()));
  }
  return no;
}

std::vector<TevCCeCTe> TDetEventoCartaCorrecao::Correcoes() const {
  std::vector<TevCCeCTe> itens;
  xmlNode* grupo = ElementoCorrecao();
  if (!grupo) return itens;
  // Only infCorrecao elements directly under the group count. A missing field stays empty, and a
  // repeated one keeps its last value.
  for (xmlNode* inf = grupo->children; inf; inf = inf->next) {
    if (!Chamado(inf, "infCorrecao")) continue;
    TevCCeCTe item;
    for (xmlNode* campo = inf->children; campo; campo = campo->next) {
      if (Chamado(campo, "grupoAlterado")) item.grupoAlterado = Conteudo(campo);
      if (Chamado(campo, "campoAlterado")) item.campoAlterado = Conteudo(campo);
      if (Chamado(campo, "valorAlterado")) item.valorAlterado = Conteudo(campo);
      if (Chamado(campo, "nroItemAlterado")) item.nroItemAlterado = Conteudo(campo);
    }
    itens.push_back(std::move(item));
  }
  return itens;
}

xmlNode* TDetEventoDesacordo::GerarNoDetalhe(xmlDoc* documento) const {
  // All three children are written in this order, even when empty.
  xmlNode* no = xmlNewDocNode(documento, nullptr, X("evPrestDesacordo"), nullptr);
  xmlNodeAddContent(xmlNewChild(no, nullptr, X("descEvento"), nullptr), X(descEvento.c_str()));
  xmlNodeAddContent(xmlNewChild(no, nullptr, X("indDesacordoOper"), nullptr),
                    X(indDesacordoOper.c_str()));
  xmlNodeAddContent(xmlNewChild(no, nullptr, X("xObs"), nullptr), X(xObs.c_str()));
  return no;
}

xmlNode* TDetEventoCampos::GerarNoDetalhe(xmlDoc* documento) const {
  xmlNode* no = xmlNewDocNode(documento, nullptr, X(Elemento().c_str()), nullptr);
  const auto campo = [](xmlNode* pai, const std::string& nome, const std::string& valor) {
    xmlNodeAddContent(xmlNewChild(pai, nullptr, X(nome.c_str()), nullptr), X(valor.c_str()));
  };
  campo(no, "descEvento", descEvento);
  // E.g. an insucesso whose xJustMotivo is empty gets no xJustMotivo element.
  for (const auto& [nome, valor] : Campos())
    if (!valor.empty()) campo(no, nome, valor);
  // Each key gets its own infEntrega holding one chNFe; details whose ChavesNFe returns null add
  // none.
  if (const std::vector<std::string>* chaves = ChavesNFe())
    for (const std::string& chave : *chaves)
      campo(xmlNewChild(no, nullptr, X("infEntrega"), nullptr), "chNFe", chave);
  return no;
}

xmlNode* TDetEventoVinculoPagamento::GerarNoDetalhe(xmlDoc* documento) const {
  // The base writes evVincPgto with descEvento and nProt, and adds no infEntrega because this
  // class keeps the null ChavesNFe.
  xmlNode* no = TDetEventoCampos::GerarNoDetalhe(documento);
  xmlNode* grupo = xmlNewChild(no, nullptr, X("pgto"), nullptr);
  // nPag and idTransacao become attributes of pgto; the three children that follow are written
  // even when empty.
  xmlNewProp(grupo, X("nPag"), X(pgto.nPag.c_str()));
  xmlNewProp(grupo, X("idTransacao"), X(pgto.idTransacao.c_str()));
  for (const auto& [nome, valor] :
       std::vector<std::pair<std::string, std::string>>{{"tpMeioPgto", pgto.tpMeioPgto},
                                                        {"CNPJReceb", pgto.CNPJReceb},
                                                        {"CNPJBasePSP", pgto.CNPJBasePSP}})
    xmlNodeAddContent(xmlNewChild(grupo, nullptr, X(nome.c_str()), nullptr), X(valor.c_str()));
  return no;
}

std::vector<std::pair<std::string, std::string>> TDetEventoComprovanteEntrega::Campos() const {
  // The pairs are listed in the order of the children that follow descEvento.
  return {{"nProt", nProt},
          {"dhEntrega", dhEntrega},
          {"nDoc", nDoc},
          {"xNome", xNome},
          {"latitude", latitude},
          {"longitude", longitude},
          {"hashEntrega", hashEntrega},
          {"dhHashEntrega", dhHashEntrega}};
}

std::vector<std::pair<std::string, std::string>> TDetEventoInsucessoEntrega::Campos() const {
  return {{"nProt", nProt},
          {"dhTentativaEntrega", dhTentativaEntrega},
          {"nTentativa", nTentativa},
          {"tpMotivo", tpMotivo},
          {"xJustMotivo", xJustMotivo},
          {"latitude", latitude},
          {"longitude", longitude},
          {"hashTentativaEntrega", hashTentativaEntrega},
          {"dhHashTentativaEntrega", dhHashTentativaEntrega}};
}

TDetEventoCancelamentoDeEvento::TDetEventoCancelamentoDeEvento(int tipo) : tipo_(tipo) {
  switch (tipo) {
    case kEventoCancComprovanteEntrega:
      descEvento = "Cancelamento do Comprovante de Entrega do CT-e";
      break;
    case kEventoCancInsucessoEntrega:
      descEvento = "Cancelamento do Insucesso de Entrega do CT-e";
      break;
    case kEventoCancDesacordo:
      descEvento = "Cancelamento Prestacao do Servico em Desacordo";
      break;
    case kEventoCancVinculoPagamento:
      descEvento = "Cancelamento da vinculacao do pagamento";
      break;
    default:
      // Any other type is refused here, so Elemento and Campos reach their default branch only for
      // kEventoCancDesacordo.
      throw Erro("Tipo de evento de cancelamento invalido: " + std::to_string(tipo));
  }
}

std::string TDetEventoCancelamentoDeEvento::Elemento() const {
  switch (tipo_) {
    case kEventoCancComprovanteEntrega:
      return "evCancCECTe";
    case kEventoCancInsucessoEntrega:
      return "evCancIECTe";
    case kEventoCancVinculoPagamento:
      return "evCancVincPgto";
    default:
      return "evCancPrestDesacordo";
  }
}

std::vector<std::pair<std::string, std::string>> TDetEventoCancelamentoDeEvento::Campos() const {
  switch (tipo_) {
    case kEventoCancComprovanteEntrega:
      return {{"nProt", nProt}, {"nProtCE", nProtCancelado}};
    case kEventoCancInsucessoEntrega:
      return {{"nProt", nProt}, {"nProtIE", nProtCancelado}};
    case kEventoCancVinculoPagamento:
      return {{"nProt", nProt}, {"nProtVincPgto", nProtCancelado}};
    default:
      // The disagreement's withdrawal sends nProtEvPrestDes alone, without the CT-e's nProt.
      return {{"nProtEvPrestDes", nProtCancelado}};
  }
}

xmlNode* TDetEventoEPEC::GerarNoDetalhe(xmlDoc* documento) const {
  xmlNode* no = xmlNewDocNode(documento, nullptr, X("evEPECCTe"), nullptr);
  // Every field here, descEvento included, is left out when empty.
  const auto campo = [](xmlNode* pai, const char* nome, const std::string& valor) {
    if (!valor.empty())
      xmlNodeAddContent(xmlNewChild(pai, nullptr, X(nome), nullptr), X(valor.c_str()));
  };
  campo(no, "descEvento", descEvento);
  campo(no, "xJust", xJust);
  campo(no, "vICMS", vICMS);
  campo(no, "vICMSST", vICMSST);
  campo(no, "vTPrest", vTPrest);
  campo(no, "vCarga", vCarga);
  // toma4 is always created, even when all five taker fields are empty; its children follow the
  // order toma, UF, CNPJ, CPF, IE.
  xmlNode* tomador = xmlNewChild(no, nullptr, X("toma4"), nullptr);
  campo(tomador, "toma", toma);
  campo(tomador, "UF", tomaUF);
  campo(tomador, "CNPJ", tomaCNPJ);
  campo(tomador, "CPF", tomaCPF);
  campo(tomador, "IE", tomaIE);
  campo(no, "modal", modal);
  campo(no, "UFIni", UFIni);
  campo(no, "UFFim", UFFim);
  campo(no, "tpCTe", tpCTe);
  campo(no, "dhEmi", dhEmi);
  return no;
}

TManifestacaoDestinatario::TManifestacaoDestinatario(int tipo) : tipo_(tipo) {
  // A type outside the four manifestation codes gets an empty description.
  descEvento = DescricaoManifestacao(tipo);
}

}  // namespace zv
