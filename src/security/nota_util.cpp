#include "security/nota_util.h"

#include <utility>

#include "document/auxiliar.h"
#include "platform/arquivos.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"

namespace zv::NotaUtil {

namespace {

// Entities of the Portuguese letters an authority may send, and the letters.
constexpr std::pair<std::string_view, std::string_view> kEntidadesAcentos[] = {
    {"&aacute;", "á"}, {"&Aacute;", "Á"}, {"&acirc;", "â"},  {"&Acirc;", "Â"},  {"&atilde;", "ã"},
    {"&Atilde;", "Ã"}, {"&agrave;", "à"}, {"&Agrave;", "À"}, {"&eacute;", "é"}, {"&Eacute;", "É"},
    {"&ecirc;", "ê"},  {"&Ecirc;", "Ê"},  {"&iacute;", "í"}, {"&Iacute;", "Í"}, {"&oacute;", "ó"},
    {"&Oacute;", "Ó"}, {"&otilde;", "õ"}, {"&Otilde;", "Õ"}, {"&ocirc;", "ô"},  {"&Ocirc;", "Ô"},
    {"&uacute;", "ú"}, {"&Uacute;", "Ú"}, {"&uuml;", "ü"},   {"&Uuml;", "Ü"},   {"&ccedil;", "ç"},
    {"&Ccedil;", "Ç"},
};

std::size_t Posicao(std::string_view texto, std::string_view procurado) {
  return procurado.empty() ? std::string_view::npos : texto.find(procurado);
}

// texto[de-1 .. ate-1] in 1-based positions; "" when the stretch is empty or outside the text.
std::string Trecho1(std::string_view texto, std::size_t de, std::size_t ate) {
  if (de < 1) de = 1;
  if (ate > texto.size()) ate = texto.size();
  if (ate < de) return {};
  return std::string(texto.substr(de - 1, ate - de + 1));
}

// From the "<" before `nome` (first occurrence) to the ">" closing "</nome>".
std::string ElementoInteiro(std::string_view texto, std::string_view nome) {
  const std::size_t p = Posicao(texto, nome);
  const std::size_t q = Posicao(texto, "/" + std::string(nome));
  if (p == std::string_view::npos || q == std::string_view::npos) return {};
  // 1-based: the start tag's "<" is at p (p + 1 - 1), the end tag's ">" at q + 1 + len + 1.
  return Trecho1(texto, p, q + nome.size() + 2);
}

}  // namespace

int BuscarAPartirDe(std::string_view procurado, std::string_view texto, int inicio) {
  if (procurado.empty()) return 0;
  const std::size_t de = inicio > 1 ? static_cast<std::size_t>(inicio - 1) : 0;
  const std::size_t p = de > texto.size() ? std::string_view::npos : texto.find(procurado, de);
  return p == std::string_view::npos ? 0 : static_cast<int>(p + 1);
}

int UltimaPosicao(std::string_view procurado, std::string_view texto) {
  int ultima = 0;
  for (int p = BuscarAPartirDe(procurado, texto, 1); p > 0;
       p = BuscarAPartirDe(procurado, texto, p + 1))
    ultima = p;
  return ultima;
}

bool TextoVazio(std::string_view texto) {
  return Trim(texto).empty();
}

std::string EscolherPorAmbiente(bool producao, std::string_view valorProducao,
                                std::string_view valorHomologacao) {
  return std::string(producao ? valorProducao : valorHomologacao);
}

std::string ConverterTextoXml(std::string_view texto, bool codificar) {
  if (codificar) return EscaparXml(TextoExternoParaUtf8(texto));
  // The entities are ASCII, so the UTF-8 test on the raw text decides for the result too.
  if (!Utf8Valido(texto)) return {};
  return LetrasDasEntidades(DecodificarEntidadesXml(texto));
}

std::string LetrasDasEntidades(std::string_view texto) {
  std::string s(texto);
  if (s.find('&') == std::string::npos) return s;
  for (const auto& [entidade, letra] : kEntidadesAcentos)
    s = SubstituirTodos(std::move(s), entidade, letra);
  return s;
}

std::string ConteudoEntreTags(std::string_view texto, std::string_view nome, bool incluirTags) {
  const std::string prefixado = "ns1:" + std::string(nome);
  if (incluirTags) {
    // A name at the very start has no "<" before it: the element is then taken as prefixed.
    return ElementoInteiro(texto, Posicao(texto, nome) == 0 ? std::string_view(prefixado) : nome);
  }
  std::size_t p = Posicao(texto, nome);
  std::size_t q = Posicao(texto, "/" + std::string(nome));
  std::size_t nomeAberto = nome.size();
  if (q == std::string_view::npos) {
    p = Posicao(texto, prefixado);
    q = Posicao(texto, "/" + prefixado);
    nomeAberto = prefixado.size();
  }
  if (p == std::string_view::npos || q == std::string_view::npos) return {};
  // 1-based: content from just after the start tag's ">" to just before the end tag's "<".
  return Trecho1(texto, p + nomeAberto + 2, q - 1);
}

std::string PastaDoPrograma() {
  std::string pasta = PastaDoExecutavel();
  if (!pasta.empty() && pasta.back() != SeparadorPasta()) pasta += SeparadorPasta();
  return pasta;
}

void AjustarSeparadorDecimal() {
  Formato().separadorDecimal = ',';
}

}  // namespace zv::NotaUtil
