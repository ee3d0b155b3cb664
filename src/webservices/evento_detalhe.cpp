#include "webservices/evento_detalhe.h"

#include <string_view>

#include "platform/erro.h"

namespace zv {

namespace {

const xmlChar* X(const char* texto) {
  return reinterpret_cast<const xmlChar*>(texto);
}

bool Chamado(const xmlNode* no, std::string_view nome) {
  return no && no->type == XML_ELEMENT_NODE && no->name &&
         nome == reinterpret_cast<const char*>(no->name);
}

xmlNode* BuscarEmProfundidade(xmlNode* no, std::string_view nome) {
  for (; no; no = no->next) {
    if (Chamado(no, nome)) return no;
    if (xmlNode* achado = BuscarEmProfundidade(no->children, nome)) return achado;
  }
  return nullptr;
}

xmlNode* Filho(xmlNode* no, std::string_view nome) {
  for (xmlNode* f = no ? no->children : nullptr; f; f = f->next)
    if (Chamado(f, nome)) return f;
  return nullptr;
}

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
    xmlNode* proximo = f->next;
    if (f->type == XML_TEXT_NODE && xmlIsBlankNode(f)) {
      xmlUnlinkNode(f);
      xmlFreeNode(f);
    } else if (f->type == XML_ELEMENT_NODE) {
      RetirarBrancos(f);
    }
    f = proximo;
  }
}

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
  try {
    leitor_.AbrirArquivo(arquivo);
  } catch (const std::exception& e) {
    leitor_.Arquivo.clear();
    erro_ = e.what();
  }
}

xmlNode* TDetEventoCartaCorrecao::ElementoCorrecao() const {
  xmlNode* raiz = leitor_.ElementoRaiz();
  if (!raiz || Chamado(raiz, "evCCeCTe")) return raiz;
  return BuscarEmProfundidade(raiz->children, "evCCeCTe");
}

xmlNode* TDetEventoCartaCorrecao::GerarNoDetalhe(xmlDoc* documento) const {
  if (!leitor_.docxml()) throw Erro("XML " + arquivo_ + " eh invalido. Erro: " + erro_);
  xmlNode* origem = ElementoCorrecao();
  if (!origem) origem = leitor_.ElementoRaiz();
  xmlNode* no = xmlDocCopyNode(origem, documento, 1);
  if (!no) throw Erro("XML " + arquivo_ + " eh invalido. Erro: sem memória");
  RetirarBrancos(no);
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
  xmlNode* no = xmlNewDocNode(documento, nullptr, X("evPrestDesacordo"), nullptr);
  xmlNodeAddContent(xmlNewChild(no, nullptr, X("descEvento"), nullptr), X(descEvento.c_str()));
  xmlNodeAddContent(xmlNewChild(no, nullptr, X("indDesacordoOper"), nullptr),
                    X(indDesacordoOper.c_str()));
  xmlNodeAddContent(xmlNewChild(no, nullptr, X("xObs"), nullptr), X(xObs.c_str()));
  return no;
}

TManifestacaoDestinatario::TManifestacaoDestinatario(int tipo) : tipo_(tipo) {
  descEvento = DescricaoManifestacao(tipo);
}

}  // namespace zv
