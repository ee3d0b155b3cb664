/*
 * Loads a document into memory and serves two ways of reading it. The text path keeps the whole
 * text in Arquivo and a stack of cut-out groups in niveis_. ExtrairGrupo cuts a group out of the
 * level above and makes it Grupo, and the field readers search only Grupo, so a group must be
 * extracted before its fields are read. The node path walks the libxml2 tree parsed at load time.
 * Both paths convert through Converter.
 */
#include "document/leitor.h"

#include <libxml/parser.h>

#include "document/auxiliar.h"
#include "document/chave_acesso.h"
#include "platform/arquivo_entrada.h"
#include "platform/arquivos.h"
#include "platform/atributos_xml.h"
#include "platform/data_hora.h"
#include "platform/erro.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"

namespace zv {

namespace {

// Characters `inicio` (1-based) to `inicio` + `n` - 1 of the text; shorter or empty near its end.
std::string_view Trecho(std::string_view s, std::size_t inicio, std::size_t n) {
  // Positions are 1-based: Trecho("abcdef", 5, 4) gives "ef", and a start of 0 or past the end
  // gives an empty view.
  if (inicio == 0 || inicio > s.size()) return {};
  return s.substr(inicio - 1, n);
}

int ParteNumerica(std::string_view s, std::size_t inicio, std::size_t n) {
  return TextoParaInteiro(Trecho(s, inicio, n));
}

TDateTime LerData(std::string_view s) {
  // Expects the year at 1-4, the month at 6-7 and the day at 9-10 (the AAAA-MM-DD layout);
  // anything after is ignored.
  return CodificarData(ParteNumerica(s, 1, 4), ParteNumerica(s, 6, 2), ParteNumerica(s, 9, 2));
}

// The text of an element converted by kind; shared by the text search and the node walk.
TValorCampo Converter(TTipoCampo tipo, const std::string& conteudo) {
  switch (tipo) {
    case tcTexto:
      return DecodificarXml(conteudo);
    case tcInteiro:
      // The leading "0" keeps the text non-empty, so an element without digits reads as 0.
      return TextoParaInteiro("0" + SomenteDigitos(conteudo));
    case tcData:
      return conteudo.empty() ? 0.0 : LerData(conteudo);
    case tcDataHora:
      if (conteudo.empty()) return 0.0;
      // After the date, the hour, minute and second sit at 12, 15 and 18, past the "T" at 11; a
      // time-zone offset that follows is not read.
      return LerData(conteudo) + CodificarHora(ParteNumerica(conteudo, 12, 2),
                                               ParteNumerica(conteudo, 15, 2),
                                               ParteNumerica(conteudo, 18, 2));
    case tcHora:
      if (conteudo.empty()) return 0.0;
      return CodificarHora(ParteNumerica(conteudo, 1, 2), ParteNumerica(conteudo, 4, 2),
                           ParteNumerica(conteudo, 7, 2));
    case tcDigitos:
      return conteudo;
    case tcInteiro64: {
      const std::string texto = "0" + SomenteDigitos(conteudo);
      long long v = 0;
      // A text that TentarTextoParaInteiro rejects raises ErroConversao quoting that text.
      if (!TentarTextoParaInteiro(texto, v))
        throw ErroConversao("'" + texto + "' is not a valid integer value");
      return static_cast<std::int64_t>(v);
    }
    case tcDecimal2:
    case tcDecimal3:
    case tcDecimal4:
      // The first "." becomes the regional decimal separator before TextoParaNumero, and the
      // leading "0" lets ".5" and an empty text convert.
      return TextoParaNumero(
          "0" + SubstituirPrimeiro(conteudo, ".", std::string(1, Formato().separadorDecimal)));
  }
  return {};
}

std::string NomeDoNo(const xmlNode* no) {
  std::string nome = no->name ? reinterpret_cast<const char*>(no->name) : "";
  if (no->ns && no->ns->prefix) nome = reinterpret_cast<const char*>(no->ns->prefix) + (":" + nome);
  return nome;
}

std::string TextoDoNo(const xmlNode* no) {
  // xmlNodeGetContent returns the joined text of all descendants in a buffer that must be released
  // with xmlFree.
  xmlChar* conteudo = xmlNodeGetContent(no);
  if (!conteudo) return {};
  std::string texto = Trim(reinterpret_cast<const char*>(conteudo));
  xmlFree(conteudo);
  return texto;
}

}  // namespace

TValorCampo ConverterCampo(TTipoCampo tipo, const std::string& conteudo) {
  return Converter(tipo, conteudo);
}

void TLeitor::LiberarDocumento::operator()(xmlDoc* d) const {
  xmlFreeDoc(d);
}

TLeitor::TLeitor() = default;
TLeitor::~TLeitor() = default;

bool TLeitor::AbrirArquivo(const std::string& caminho, bool retirarAcentos) {
  // The file is converted to UTF-8 with CR LF line breaks before accents are stripped. Failures
  // raise, so every return is true.
  std::string texto = ComQuebrasCRLF(TextoEntradaParaUtf8(LerArquivoEntrada(caminho)));
  if (retirarAcentos) texto = RetirarAcentos(texto);
  Carregar(std::move(texto));
  return true;
}

bool TLeitor::AbrirTexto(std::string_view texto) {
  Carregar(TextoExternoParaUtf8(texto));
  return true;
}

void TLeitor::Carregar(std::string texto) {
  // The old state is cleared before parsing, so a failed load leaves no stale group or document
  // behind.
  Arquivo = std::move(texto);
  Grupo.clear();
  for (std::string& n : niveis_) n.clear();
  doc_.reset();
  // Outside XML: no network, no DTD loading, no entity substitution, so no entity can read a
  // file or reach a host. The text is UTF-8 whatever its declaration says.
  if (const std::string excesso = AtributosEmExcesso(Arquivo); !excesso.empty())
    throw Erro("XML inválido: " + excesso);
  xmlParserCtxtPtr ctx = xmlNewParserCtxt();
  if (!ctx) throw Erro("XML inválido: sem memória para o analisador");
  doc_.reset(xmlCtxtReadMemory(ctx, Arquivo.data(), static_cast<int>(Arquivo.size()), nullptr,
                               "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  std::string motivo;
  if (!doc_) {
    // The reason is taken from the context's last error before xmlFreeParserCtxt releases it; with
    // no message it reads "documento vazio".
    const xmlError* erro = xmlCtxtGetLastError(ctx);
    motivo = erro && erro->message ? Trim(erro->message) : "documento vazio";
    if (erro && erro->line > 0) motivo += " (linha " + std::to_string(erro->line) + ")";
  }
  xmlFreeParserCtxt(ctx);
  if (!doc_) throw Erro("XML inválido: " + motivo);
}

std::string TLeitor::ExtrairGrupo(int nivel, std::string_view nome, int ocorrencia,
                                  std::string_view fim) {
  Grupo.clear();
  // niveis_ has ten slots, so only levels 1 to 9 are accepted; any other level returns empty with
  // Grupo cleared.
  if (nivel < 1 || nivel >= static_cast<int>(niveis_.size())) return {};
  // Level 0 is the whole text.
  const std::string_view busca =
      nivel == 1 ? std::string_view(Arquivo) : niveis_[static_cast<std::size_t>(nivel - 1)];
  const std::string tagFim = "</" + std::string(fim.empty() ? nome : fim) + ">";
  std::size_t de = 0;
  // Skips ocorrencia - 1 end tags first. For example, ExtrairGrupo(2, "det", 3) starts after the
  // second "</det>" of the level-1 group; with too few end tags, de passes the end and the result
  // is empty.
  for (int i = 1; i < ocorrencia && de <= busca.size(); ++i) {
    const std::size_t p = busca.find(tagFim, de);
    de = p == std::string_view::npos ? busca.size() + 1 : p + tagFim.size();
  }
  std::string resultado;
  if (de <= busca.size()) {
    std::size_t p = busca.find("<" + std::string(nome) + ">", de);
    if (p == std::string_view::npos) p = busca.find("<" + std::string(nome) + " ", de);
    if (p != std::string_view::npos) {
      const std::size_t q = busca.find(tagFim, p);
      if (q != std::string_view::npos) resultado = busca.substr(p, q - p);
    }
  }
  // Storing the result at its own level lets the next deeper call search inside it; deeper levels
  // keep whatever they held.
  niveis_[static_cast<std::size_t>(nivel)] = resultado;
  Grupo = resultado;
  return resultado;
}

TValorCampo TLeitor::LerCampo(TTipoCampo tipo, std::string_view tag) const {
  const std::string inicio = "<" + std::string(tag) + ">";
  const std::size_t p = Grupo.find(inicio);
  std::string conteudo;
  if (p != std::string::npos) {
    const std::size_t de = p + inicio.size();
    // The end tag is searched from the start of Grupo, and when it comes before the content the
    // field reads as empty.
    const std::size_t q = Grupo.find("</" + std::string(tag) + ">");
    if (q != std::string::npos && q >= de)
      conteudo = Trim(std::string_view(Grupo).substr(de, q - de));
  }
  return Converter(tipo, conteudo);
}

std::string TLeitor::LerCNPJCPF() const {
  std::string numero = LerCampo(tcTexto, "CNPJ").Texto();
  if (Trim(numero).empty()) numero = LerCampo(tcTexto, "CPF").Texto();
  return numero;
}

std::string TLeitor::LerAtributo(std::string_view nome) const {
  // Matches the first occurrence of the name anywhere in Grupo, then takes the first double-quoted
  // text after it: with Grupo <x Id="A1">, the name Id gives A1.
  const std::size_t p = nome.empty() ? std::string::npos : Grupo.find(nome);
  if (p == std::string::npos) return {};
  std::string resto = Trim(std::string_view(Grupo).substr(p + nome.size()));
  const std::size_t abre = resto.find('"');
  if (abre == std::string::npos) return {};
  resto = Trim(std::string_view(resto).substr(abre + 1));
  const std::size_t fecha = resto.find('"');
  if (fecha == std::string::npos) return {};
  return DecodificarXml(resto.substr(0, fecha));
}

TNoXml TLeitor::ElementoRaiz() const {
  return doc_ ? xmlDocGetRootElement(doc_.get()) : nullptr;
}

TNoXml TLeitor::BuscarFilho(TNoXml no, std::string_view nome, int ocorrencia) {
  if (!no) return nullptr;
  int achados = 0;
  // Only direct element children count, and positions are 1-based, so an ocorrencia of 0 never
  // matches.
  for (xmlNode* filho = no->children; filho; filho = filho->next) {
    if (filho->type != XML_ELEMENT_NODE || NomeDoNo(filho) != nome) continue;
    if (++achados == ocorrencia) return filho;
  }
  return nullptr;
}

TValorCampo TLeitor::LerCampoNo(TNoXml no, TTipoCampo tipo, int ocorrencia, std::string_view tag) {
  if (tipo > tcDecimal4) return {};
  const TNoXml filho = BuscarFilho(no, tag, ocorrencia);
  return Converter(tipo, filho ? TextoDoNo(filho) : std::string());
}

std::string TLeitor::RetirarAcentos(std::string_view texto) {
  return zv::RetirarAcentos(texto);
}

}  // namespace zv
