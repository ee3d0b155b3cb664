/*
 * Reads a report project from XML through libxml into TRelatorio values for the engine. Leitor
 * first indexes the top-level <bloco> elements by name, then walks each <relatorio>. Its <banda>
 * children become bands with their regions, and every other child becomes drawable elements. On
 * the way, <grupo> and <usar> pass down a Contexto holding summed offsets, page selection,
 * conditions and block parameters. Attribute values have their {$name} markers replaced before
 * being read as numbers, flags, colours or templates, and AnalisarModeloTexto splits texts into
 * literals, fields and page numbers. A bad value stops the load with Erro, naming the source and
 * the XML line.
 */
#include "printing/projeto_relatorio.h"

#include <libxml/tree.h>

#include <charconv>
#include <cstring>

#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "security/xml_seguro.h"

namespace zv {

namespace {

// Limit on nested groups and uses. A block that uses itself also stops here, at level 17, instead
// of recursing without end.
constexpr int kProfundidadeMaxima = 16;

std::string Nome(const xmlNode* no) {
  return reinterpret_cast<const char*>(no->name);
}

bool EhElemento(const xmlNode* no) {
  return no->type == XML_ELEMENT_NODE;
}

// A report's name attribute against a name, letter case ignored as in TProjetoRelatorio::Relatorio.
bool NomeIgual(const xmlNode* no, std::string_view nome) {
  // xmlGetProp returns a copy that the caller must free.
  xmlChar* v = xmlGetProp(const_cast<xmlNode*>(no), reinterpret_cast<const xmlChar*>("nome"));
  const bool igual = v && IguaisSemCaixa(reinterpret_cast<const char*>(v), nome);
  xmlFree(v);
  return igual;
}

// What a group or a placed block passes down to the elements inside it.
struct Contexto {
  // Offsets add up as groups and uses nest, and are added to each element's own position.
  double dx = 0, dy = 0;
  TPaginas paginas = TPaginas::Todas;
  std::vector<TCondicao> condicoes;
  // Parameter name -> {"{$name}", value}, in the order of the names.
  std::map<std::string, std::pair<std::string, std::string>> parametros;
  int profundidade = 0;
};

class Leitor {
 public:
  // Blocks are indexed before any report is read, so a report may use a block defined after it. A
  // repeated name keeps the last block, and block names are read with no parameters.
  Leitor(const std::string& origem, const xmlNode* raiz) : origem_(origem) {
    for (const xmlNode* no = raiz->children; no; no = no->next)
      if (EhElemento(no) && Nome(no) == "bloco") blocos_[Atributo(no, "nome", {})] = no;
  }

  TRelatorio LerRelatorio(const xmlNode* no) {
    TRelatorio r;
    const Contexto raiz;
    // An empty context: no parameters or offsets apply at report level.
    r.nome = Atributo(no, "nome", raiz);
    if (r.nome.empty()) Falhar(no, "relatório sem nome");
    // Default page size 210 × 297 mm.
    r.largura = Numero(no, "largura", raiz, 210);
    r.altura = Numero(no, "altura", raiz, 297);
    for (const xmlNode* filho = no->children; filho; filho = filho->next) {
      if (!EhElemento(filho)) continue;
      if (Nome(filho) == "banda") {
        r.bandas.push_back(LerBanda(filho));
      } else {
        LerElemento(filho, raiz, r.elementos);
      }
    }
    return r;
  }

 private:
  // The line number comes from libxml, so each message points into the source file.
  [[noreturn]] void Falhar(const xmlNode* no, const std::string& motivo) const {
    throw Erro("Projeto de relatório " + origem_ + " inválido (linha " +
               std::to_string(xmlGetLineNo(const_cast<xmlNode*>(no))) + "): " + motivo);
  }

  // Each parameter in turn replaces every "{$name}" it finds.
  static std::string Substituir(std::string valor, const Contexto& ctx) {
    if (ctx.parametros.empty() || valor.find("{$") == std::string::npos) return valor;
    for (const auto& [nome, par] : ctx.parametros) {
      const auto& [marca, texto] = par;
      // The search resumes after the inserted value, so a value holding its own marker is not
      // expanded again. For example, titulo = "Nota" turns "A {$titulo}" into "A Nota". A marker
      // brought in by one value is replaced only by a parameter later in name order.
      for (std::size_t pos = valor.find(marca); pos != std::string::npos;
           pos = valor.find(marca, pos + texto.size()))
        valor.replace(pos, marca.size(), texto);
    }
    return valor;
  }

  static const xmlAttr* Propriedade(const xmlNode* no, const char* nome) {
    for (const xmlAttr* a = no->properties; a; a = a->next) {
      const char* n = reinterpret_cast<const char*>(a->name);
      // Comparing first characters skips strcmp for most attributes that do not match.
      if (n[0] == nome[0] && std::strcmp(n, nome) == 0) return a;
    }
    // Only a document type declaration could still give the attribute a default value.
    if (!no->doc || (!no->doc->intSubset && !no->doc->extSubset)) return nullptr;
    return xmlHasProp(const_cast<xmlNode*>(no), reinterpret_cast<const xmlChar*>(nome));
  }

  static bool Tem(const xmlNode* no, const char* nome) { return Propriedade(no, nome) != nullptr; }

  // The attribute's value with the parameters replaced: in place when it is one plain text node
  // with nothing to replace, else in `apoio`.
  static std::string_view Texto(const xmlNode* no, const xmlAttr* a, const Contexto& ctx,
                                std::string& apoio) {
    std::string_view v;
    const xmlNode* t = a->children;
    // A single text node is read in place, so the view points into the libxml tree; otherwise it
    // points into apoio, which must outlive it. Other shapes, such as entity references, are
    // flattened by xmlNodeListGetString.
    if (t && !t->next && t->type == XML_TEXT_NODE && t->content) {
      v = reinterpret_cast<const char*>(t->content);
    } else {
      xmlChar* lido = xmlNodeListGetString(no->doc, a->children, 1);
      apoio = lido ? reinterpret_cast<const char*>(lido) : "";
      xmlFree(lido);
      v = apoio;
    }
    if (ctx.parametros.empty() || v.find("{$") == std::string_view::npos) return v;
    apoio = Substituir(std::string(v), ctx);
    return apoio;
  }

  static std::string Valor(const xmlNode* no, const xmlAttr* a, const Contexto& ctx) {
    std::string apoio;
    return std::string(Texto(no, a, ctx, apoio));
  }

  std::string Atributo(const xmlNode* no, const char* nome, const Contexto& ctx,
                       const std::string& padrao = "") const {
    const xmlAttr* a = Propriedade(no, nome);
    return a ? Valor(no, a, ctx) : padrao;
  }

  double Numero(const xmlNode* no, const char* nome, const Contexto& ctx, double padrao) const {
    const xmlAttr* a = Propriedade(no, nome);
    if (!a) return padrao;
    std::string apoio;
    const std::string_view s = SemBrancos(Texto(no, a, ctx, apoio));
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole trimmed value must parse: "12mm", "1,5" or an empty value fail instead of being
    // read in part.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
      Falhar(no, std::string("atributo ") + nome + " não é um número: " + std::string(s));
    return v;
  }

  bool Sim(const xmlNode* no, const char* nome, const Contexto& ctx, bool padrao) const {
    const xmlAttr* a = Propriedade(no, nome);
    if (!a) return padrao;
    std::string apoio;
    const std::string s = Minusculas(SemBrancos(Texto(no, a, ctx, apoio)));
    // Accepted spellings after trimming and lower-casing; anything else fails.
    if (s == "sim" || s == "true" || s == "1") return true;
    if (s == "nao" || s == "não" || s == "false" || s == "0") return false;
    Falhar(no, std::string("atributo ") + nome + " deve ser sim ou nao: " + s);
  }

  TCor Cor(const xmlNode* no, const char* nome, const Contexto& ctx, TCor padrao) const {
    const xmlAttr* a = Propriedade(no, nome);
    if (!a) return padrao;
    std::string apoio;
    const std::string s = Trim(Texto(no, a, ctx, apoio));
    unsigned valor = 0;
    // Exactly "#RRGGBB" in hex: "#FF8000" gives (1, 0.502, 0), while a shorthand like "#F80"
    // fails.
    const bool ok = s.size() == 7 && s[0] == '#' &&
                    std::from_chars(s.data() + 1, s.data() + 7, valor, 16).ptr == s.data() + 7;
    if (!ok) Falhar(no, std::string("cor inválida em ") + nome + ": " + s);
    return TCor{((valor >> 16) & 0xFF) / 255.0, ((valor >> 8) & 0xFF) / 255.0,
                (valor & 0xFF) / 255.0};
  }

  TPaginas Paginas(const xmlNode* no, const Contexto& ctx, TPaginas padrao) const {
    const xmlAttr* a = Propriedade(no, "paginas");
    if (!a) return padrao;
    std::string apoio;
    const std::string s = Minusculas(SemBrancos(Texto(no, a, ctx, apoio)));
    if (s == "todas") return TPaginas::Todas;
    if (s == "primeira") return TPaginas::Primeira;
    if (s == "continuacao" || s == "continuação") return TPaginas::Continuacao;
    Falhar(no, "paginas deve ser todas, primeira ou continuacao: " + s);
  }

  TReferencia Referencia(const xmlNode* no, std::string texto) const {
    texto = Trim(texto);
    // Splits at the first dot: "pedido.cliente.nome" gives connection "pedido" and column
    // "cliente.nome". A missing, leading or trailing dot fails.
    const std::size_t ponto = texto.find('.');
    if (ponto == std::string::npos || ponto == 0 || ponto + 1 == texto.size())
      Falhar(no, "campo deve ter a forma conexao.coluna: " + texto);
    return TReferencia{texto.substr(0, ponto), texto.substr(ponto + 1)};
  }

  TCondicao Condicao(const xmlNode* no, const std::string& texto) const {
    TCondicao c;
    std::string s = Trim(texto);
    // The accepted forms are "#c" (rows on the page), "!#c" (no rows), "!c.col" (empty),
    // "c.col!=v", "c.col=v" and "c.col" (filled). "!=" is looked for before "=" so that its "!" is
    // not left in the field.
    const bool negada = !s.empty() && s[0] == '!';
    if (negada) s = Trim(s.substr(1));
    if (!s.empty() && s[0] == '#') {
      c.operador = negada ? TCondicao::Operador::SemLinhas : TCondicao::Operador::ComLinhas;
      c.campo.conexao = Trim(s.substr(1));
      if (c.campo.conexao.empty() || c.campo.conexao.find('.') != std::string::npos)
        Falhar(no, "condição de linhas deve ter a forma #conexao: " + texto);
      return c;
    }
    std::size_t pos;
    if (negada) {
      c.operador = TCondicao::Operador::Vazio;
    } else if ((pos = s.find("!=")) != std::string::npos) {
      c.operador = TCondicao::Operador::Diferente;
      // The compared value is kept as written after the operator, so "c.x = 1" compares with " 1";
      // only the field side is trimmed, by Referencia.
      c.valor = s.substr(pos + 2);
      s = s.substr(0, pos);
    } else if ((pos = s.find('=')) != std::string::npos) {
      c.operador = TCondicao::Operador::Igual;
      c.valor = s.substr(pos + 1);
      s = s.substr(0, pos);
    }
    c.campo = Referencia(no, s);
    return c;
  }

  // Offsets add up and pages are inherited unless overridden. A "se" adds to the inherited
  // conditions, so nested conditions must all hold. This node's own x, y and se are read with the
  // outer parameters.
  Contexto Interno(const xmlNode* no, const Contexto& ctx) const {
    Contexto interno = ctx;
    interno.dx += Numero(no, "x", ctx, 0);
    interno.dy += Numero(no, "y", ctx, 0);
    interno.paginas = Paginas(no, ctx, ctx.paginas);
    if (Tem(no, "se")) interno.condicoes.push_back(Condicao(no, Atributo(no, "se", ctx)));
    interno.profundidade = ctx.profundidade + 1;
    if (interno.profundidade > kProfundidadeMaxima) Falhar(no, "grupos ou blocos aninhados demais");
    return interno;
  }

  void LerFilhos(const xmlNode* no, const Contexto& ctx, std::vector<TElemento>& saida) {
    for (const xmlNode* filho = no->children; filho; filho = filho->next)
      if (EhElemento(filho)) LerElemento(filho, ctx, saida);
  }

  void LerElemento(const xmlNode* no, const Contexto& ctx, std::vector<TElemento>& saida) {
    const std::string nome = Nome(no);
    if (nome == "grupo") {
      LerFilhos(no, Interno(no, ctx), saida);
      return;
    }
    if (nome == "usar") {
      const std::string bloco = Atributo(no, "bloco", ctx);
      const auto it = blocos_.find(bloco);
      if (it == blocos_.end()) Falhar(no, "bloco não definido: " + bloco);
      Contexto interno = Interno(no, ctx);
      // The block's own attributes are the defaults of its parameters.
      for (const xmlAttr* a = it->second->properties; a; a = a->next) {
        const std::string nomeAtributo = reinterpret_cast<const char*>(a->name);
        if (nomeAtributo != "nome")
          interno.parametros[nomeAtributo] = {"{$" + nomeAtributo + "}",
                                              Atributo(it->second, nomeAtributo.c_str(), ctx)};
      }
      // Attributes of usar override the block's defaults, except those that place or select the
      // use itself.
      for (const xmlAttr* a = no->properties; a; a = a->next) {
        const std::string nomeAtributo = reinterpret_cast<const char*>(a->name);
        if (nomeAtributo == "bloco" || nomeAtributo == "x" || nomeAtributo == "y" ||
            nomeAtributo == "paginas" || nomeAtributo == "se")
          continue;
        interno.parametros[nomeAtributo] = {"{$" + nomeAtributo + "}",
                                            Atributo(no, nomeAtributo.c_str(), ctx)};
      }
      LerFilhos(it->second, interno, saida);
      return;
    }

    TElemento e;
    if (nome == "caixa") {
      e.tipo = TElemento::Tipo::Caixa;
    } else if (nome == "linha") {
      e.tipo = TElemento::Tipo::Linha;
    } else if (nome == "texto") {
      e.tipo = TElemento::Tipo::Texto;
    } else if (nome == "imagem") {
      e.tipo = TElemento::Tipo::Imagem;
    } else if (nome == "codigobarras") {
      e.tipo = TElemento::Tipo::CodigoBarras;
    } else {
      Falhar(no, "elemento desconhecido: " + nome);
    }
    e.paginas = Paginas(no, ctx, ctx.paginas);
    e.condicoes = ctx.condicoes;
    if (Tem(no, "se")) e.condicoes.push_back(Condicao(no, Atributo(no, "se", ctx)));

    if (e.tipo == TElemento::Tipo::Linha) {
      // Line ends get the same offset as the corners of boxes.
      e.x = ctx.dx + Numero(no, "x1", ctx, 0);
      e.y = ctx.dy + Numero(no, "y1", ctx, 0);
      e.x2 = ctx.dx + Numero(no, "x2", ctx, 0);
      e.y2 = ctx.dy + Numero(no, "y2", ctx, 0);
    } else {
      e.x = ctx.dx + Numero(no, "x", ctx, 0);
      e.y = ctx.dy + Numero(no, "y", ctx, 0);
      e.largura = Numero(no, "largura", ctx, 0);
      e.altura = Numero(no, "altura", ctx, 0);
      if (e.largura <= 0 || e.altura <= 0) Falhar(no, nome + " sem largura ou altura");
    }
    // Every attribute is read for every kind, so a bad value fails even where that kind ignores
    // it. Texts default to no border.
    e.espessura = Numero(no, "espessura", ctx, e.tipo == TElemento::Tipo::Texto ? 0 : 0.2);
    e.corTraco = Cor(no, "cor-traco", ctx, TCor{});
    if (Tem(no, "fundo")) e.fundo = Cor(no, "fundo", ctx, TCor{});
    e.tracejado = Sim(no, "tracejado", ctx, false);
    e.fonte = Atributo(no, "fonte", ctx, "Helvetica");
    e.tamanho = Numero(no, "tamanho", ctx, 7);
    e.negrito = Sim(no, "negrito", ctx, false);
    e.quebrar = Sim(no, "quebrar", ctx, true);
    e.cor = Cor(no, "cor", ctx, TCor{});
    e.rotacao = Numero(no, "rotacao", ctx, 0);
    e.proporcional = Sim(no, "proporcional", ctx, true);
    const std::string alinhamento = Minusculas(Atributo(no, "alinhamento", ctx, "esquerda"));
    if (alinhamento == "centro") {
      e.alinhamento = TAlinhamento::Centro;
    } else if (alinhamento == "direita") {
      e.alinhamento = TAlinhamento::Direita;
    } else if (alinhamento != "esquerda") {
      Falhar(no, "alinhamento inválido: " + alinhamento);
    }
    const std::string vertical = Minusculas(Atributo(no, "vertical", ctx, "topo"));
    if (vertical == "meio") {
      e.vertical = TAlinhamentoVertical::Meio;
    } else if (vertical == "base") {
      e.vertical = TAlinhamentoVertical::Base;
    } else if (vertical != "topo") {
      Falhar(no, "alinhamento vertical inválido: " + vertical);
    }

    if (e.tipo == TElemento::Tipo::Texto) {
      // xmlNodeGetContent joins all text below the element, child elements included. Parameters
      // are replaced before parsing, so a parameter may bring in field markers.
      xmlChar* conteudo = xmlNodeGetContent(const_cast<xmlNode*>(no));
      std::string texto = conteudo ? reinterpret_cast<const char*>(conteudo) : "";
      xmlFree(conteudo);
      e.texto = AnalisarModeloTexto(Trim(Substituir(std::move(texto), ctx)));
    } else if (e.tipo == TElemento::Tipo::CodigoBarras) {
      e.texto = AnalisarModeloTexto(Atributo(no, "valor", ctx));
    } else if (e.tipo == TElemento::Tipo::Imagem) {
      // dados wins when both dados and arquivo are given.
      if (Tem(no, "dados")) {
        e.dados = Referencia(no, Atributo(no, "dados", ctx));
      } else if (Tem(no, "arquivo")) {
        e.texto = AnalisarModeloTexto(Atributo(no, "arquivo", ctx));
      } else {
        Falhar(no, "imagem sem arquivo nem dados");
      }
    }
    saida.push_back(std::move(e));
  }

  TBanda LerBanda(const xmlNode* no) {
    const Contexto raiz;
    TBanda banda;
    // Bands use an empty context: no parameters, offsets or inherited conditions reach their
    // attributes or elements.
    banda.conexao = Trim(Atributo(no, "conexao", raiz));
    if (banda.conexao.empty()) Falhar(no, "banda sem conexão");
    banda.alturaLinha = Numero(no, "altura-linha", raiz, 4);
    // Truncated toward zero: colunas="2.7" gives 2.
    banda.colunas = static_cast<int>(Numero(no, "colunas", raiz, 1));
    if (banda.alturaLinha <= 0 || banda.colunas < 1) Falhar(no, "banda com medidas inválidas");
    for (const xmlNode* filho = no->children; filho; filho = filho->next) {
      if (!EhElemento(filho)) continue;
      if (Nome(filho) != "regiao") {
        LerElemento(filho, raiz, banda.elementos);
        continue;
      }
      TRegiaoBanda regiao{Numero(filho, "x", raiz, 0), Numero(filho, "y", raiz, 0),
                          Numero(filho, "largura", raiz, 0), Numero(filho, "altura", raiz, 0)};
      // A later region for the same pages replaces an earlier one; "todas" sets both.
      switch (Paginas(filho, raiz, TPaginas::Todas)) {
        case TPaginas::Primeira:
          banda.primeira = regiao;
          break;
        case TPaginas::Continuacao:
          banda.continuacao = regiao;
          break;
        case TPaginas::Todas:
          banda.primeira = regiao;
          banda.continuacao = regiao;
          break;
      }
    }
    if (!banda.primeira && !banda.continuacao) Falhar(no, "banda sem região");
    return banda;
  }

  std::string origem_;
  // Pointers into the parsed document, valid only while DeTexto holds it.
  std::map<std::string, const xmlNode*> blocos_;
};

}  // namespace

// Example: "Pág. {pagina} de {paginas}" gives Literal "Pág. ", Pagina, Literal " de ",
// TotalPaginas. "{c.valor|#,##0.00}" gives a field with mask "#,##0.00"; everything after the
// first "|" is taken untrimmed.
TModeloTexto AnalisarModeloTexto(std::string_view texto) {
  TModeloTexto modelo;
  auto literal = [&modelo](std::string_view s) {
    if (s.empty()) return;
    // Adjacent literals merge, so braces kept as written join their neighbours in one segment.
    if (!modelo.empty() && modelo.back().tipo == TSegmentoTexto::Tipo::Literal) {
      modelo.back().texto += s;
    } else {
      modelo.push_back(TSegmentoTexto{TSegmentoTexto::Tipo::Literal, std::string(s), {}});
    }
  };
  std::size_t i = 0;
  while (i < texto.size()) {
    const std::size_t abre = texto.find('{', i);
    const std::size_t fecha = abre == std::string_view::npos ? abre : texto.find('}', abre);
    // A "{" with no closing "}" after it leaves the rest as a literal.
    if (fecha == std::string_view::npos) {
      literal(texto.substr(i));
      break;
    }
    literal(texto.substr(i, abre - i));
    const std::string_view dentro = texto.substr(abre + 1, fecha - abre - 1);
    const std::size_t barra = dentro.find('|');
    const std::string nome = Trim(dentro.substr(0, barra));
    const std::size_t ponto = nome.find('.');
    TSegmentoTexto seg;
    if (nome == "pagina") {
      seg.tipo = TSegmentoTexto::Tipo::Pagina;
    } else if (nome == "paginas") {
      seg.tipo = TSegmentoTexto::Tipo::TotalPaginas;
    } else if (ponto != std::string::npos && ponto > 0 && ponto + 1 < nome.size()) {
      seg.tipo = TSegmentoTexto::Tipo::Campo;
      seg.campo = TReferencia{nome.substr(0, ponto), nome.substr(ponto + 1)};
      if (barra != std::string_view::npos) seg.texto = std::string(dentro.substr(barra + 1));
    } else {
      literal(texto.substr(abre, fecha - abre + 1));  // not a field: kept as written
      i = fecha + 1;
      continue;
    }
    modelo.push_back(std::move(seg));
    i = fecha + 1;
  }
  return modelo;
}

// When apenas is not empty, only reports of that name, case ignored, are read; blocks are indexed
// all the same.
TProjetoRelatorio TProjetoRelatorio::Carregar(const std::string& arquivo, std::string_view apenas) {
  std::string conteudo;
  if (!TentarLerArquivo(arquivo, conteudo))
    throw Erro("Não foi possível ler o projeto de relatório " + arquivo);
  return DeTexto(conteudo, arquivo, apenas);
}

TProjetoRelatorio TProjetoRelatorio::DeTexto(std::string_view xml, const std::string& origem,
                                             std::string_view apenas) {
  std::string motivo;
  const DocumentoXml doc = LerXml(xml, true, &motivo);
  if (!doc)
    throw Erro("Projeto de relatório " + origem +
               " ilegível: " + (motivo.empty() ? std::string("XML mal formado") : motivo));
  const xmlNode* raiz = xmlDocGetRootElement(doc.get());
  if (!raiz || Nome(raiz) != "projeto")
    throw Erro("Projeto de relatório " + origem + " ilegível: a raiz deve ser <projeto>");
  TProjetoRelatorio projeto;
  projeto.arquivo_ = origem;
  Leitor leitor(origem, raiz);
  // With a name that matches no report the project is empty, and Relatorio later throws.
  for (const xmlNode* no = raiz->children; no; no = no->next)
    if (EhElemento(no) && Nome(no) == "relatorio" && (apenas.empty() || NomeIgual(no, apenas)))
      projeto.relatorios_.push_back(leitor.LerRelatorio(no));
  return projeto;
}

// Returns the first report whose name matches without letter case; otherwise throws, naming the
// project source.
const TRelatorio& TProjetoRelatorio::Relatorio(std::string_view nome) const {
  for (const auto& r : relatorios_)
    if (IguaisSemCaixa(r.nome, nome)) return r;
  throw Erro("Relatório " + std::string(nome) + " não encontrado no projeto " + arquivo_);
}

}  // namespace zv
