/*
 * Text and code helpers for the fiscal documents: XML escaping and decoding, accent folding,
 * padding of house numbers, and checks of state abbreviations and codes, CPF, municipality codes
 * and SUFRAMA numbers. The state tables are dot-delimited strings searched with the delimiters
 * included, so a search cannot match across two entries. Accent folding works on UTF-8 characters
 * through TabelaCaracteres, which pairs the nth character of one string with the nth of another.
 * The check-digit routines read the digits straight from the decimal text.
 */
#include "document/auxiliar.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/formato_regional.h"
#include "platform/texto.h"

namespace zv {

namespace {

// kSiglasUF and kCodigosUF list the states in the same order with equal-width entries, so the
// offset of ".XX." in one is the offset of that state's code in the other; kSiglasUFeExterior adds
// EX only for ValidarUF.
constexpr std::string_view kSiglasUF =
    ".AC.AL.AP.AM.BA.CE.DF.ES.GO.MA.MT.MS.MG.PA.PB.PR.PE.PI.RJ.RN.RS.RO.RR.SC.SP.SE.TO.";
constexpr std::string_view kSiglasUFeExterior =
    ".AC.AL.AP.AM.BA.CE.DF.ES.GO.MA.MT.MS.MG.PA.PB.PR.PE.PI.RJ.RN.RS.RO.RR.SC.SP.SE.TO.EX.";
constexpr std::string_view kCodigosUF =
    ".12.27.16.13.29.23.53.32.52.21.51.50.31.15.25.41.26.22.33.24.43.11.14.42.35.28.17.";

// Municipality codes whose check digit does not follow the rule; a code sharing their first
// six digits is valid only when it is one of them.
constexpr std::string_view kMunicipiosExcecao =
    "|2201919|2202251|2201988|2611533|3117836|3152131|4305871|5203939|5203962|";

// Replaces each character of `de` found in the text by the character at the same position of
// `para`; both tables are counted in characters.
class TabelaCaracteres {
 public:
  // Both strings are split into UTF-8 characters, so a two-byte accented letter pairs with one
  // plain letter; if the counts differ, the extra entries of the longer table are never used.
  TabelaCaracteres(std::string_view de, std::string_view para)
      : de_(Utf8Caracteres(de)), para_(Utf8Caracteres(para)) {}

  // The replacement of one character, or null when it is not in the table.
  const std::string* Procurar(std::string_view c) const {
    for (std::size_t i = 0; i < de_.size() && i < para_.size(); ++i)
      if (de_[i] == c) return &para_[i];
    return nullptr;
  }

  std::string Aplicar(std::string_view texto) const {
    std::string out;
    out.reserve(texto.size());
    for (const std::string& c : Utf8Caracteres(texto)) {
      // Single-byte characters skip the lookup since the tables map only multi-byte letters;
      // characters not in the table pass through unchanged.
      const std::string* troca = c.size() > 1 ? Procurar(c) : nullptr;
      out += troca ? *troca : c;
    }
    return out;
  }

 private:
  std::vector<std::string> de_, para_;
};

// FiltrarTextoXml applies this folding first and then blanks whatever is still outside printable
// ASCII.
const TabelaCaracteres& AcentosXml() {
  static const TabelaCaracteres tabela("àâêôûãõáéíóúçüîäëïöèìòùÀÂÊÔÛÃÕÁÉÍÓÚÇÜÎÄËÏÖÈÌÒÙ",
                                       "aaeouaoaeioucuiaeioeiouAAEOUAOAEIOUCUIAEIOEIOU");
  return tabela;
}

// Used by RetirarAcentos, which keeps every character it does not map, unlike FiltrarTextoXml.
const TabelaCaracteres& AcentosPortugues() {
  static const TabelaCaracteres tabela("áàãâäéèêëíìîïóòõôöúùûüçÁÀÃÂÄÉÈÊËÍÌÎÏÓÒÕÔÖÚÙÛÜÇ",
                                       "aaaaaeeeeiiiiooooouuuucAAAAAEEEEIIIIOOOOOUUUUC");
  return tabela;
}

bool EhDigito(char c) {
  return c >= '0' && c <= '9';
}

bool AsciiImprimivel(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 32 && b <= 126;
}

}  // namespace

// Pure printable ASCII is only escaped; otherwise accents are folded, every remaining non-ASCII or
// control character becomes a space, and then the text is escaped. With retirarEspacos, runs of
// spaces collapse: "a\tb  c" gives "a b c".
std::string FiltrarTextoXml(bool retirarEspacos, std::string_view texto) {
  std::string s;
  if (std::all_of(texto.begin(), texto.end(), AsciiImprimivel)) {
    s = EscaparXml(texto);  // the common case: nothing to replace character by character
  } else {
    s.reserve(texto.size());
    for (const std::string& c : Utf8Caracteres(AcentosXml().Aplicar(texto)))
      s += (c.size() == 1 && AsciiImprimivel(c[0])) ? c[0] : ' ';
    s = EscaparXml(s);
  }
  if (retirarEspacos) {
    while (s.find("  ") != std::string::npos) s = SubstituirTodos(std::move(s), "  ", " ");
  }
  return Trim(s);
}

// '&' is replaced first so the ampersands of the entities added afterwards are not escaped again.
std::string EscaparXml(std::string_view texto) {
  std::string s = SubstituirTodos(std::string(texto), "&", "&amp;");
  s = SubstituirTodos(std::move(s), "<", "&lt;");
  s = SubstituirTodos(std::move(s), ">", "&gt;");
  s = SubstituirTodos(std::move(s), "\"", "&quot;");
  return SubstituirTodos(std::move(s), "'", "&#39;");
}

// Only these five entities are decoded; any other entity or numeric reference stays as written.
std::string DecodificarEntidadesXml(std::string_view texto) {
  std::string s = SubstituirTodos(std::string(texto), "&amp;", "&");
  s = SubstituirTodos(std::move(s), "&lt;", "<");
  s = SubstituirTodos(std::move(s), "&gt;", ">");
  s = SubstituirTodos(std::move(s), "&quot;", "\"");
  return SubstituirTodos(std::move(s), "&#39;", "'");
}

std::string DecodificarXml(std::string_view texto) {
  return Trim(DecodificarEntidadesXml(texto));
}

// Only an all-digit number is padded to three digits when ajustar is set: "7" gives "007", "12"
// gives "012", while "S/N" or "1234" stay as trimmed; an empty text counts as all digits but stays
// empty.
std::string CompletarNumeroEndereco(bool ajustar, std::string_view texto) {
  std::string s = Trim(texto);
  if (ajustar && TodosDigitos(s)) {
    if (s.size() == 1) return "00" + s;
    if (s.size() == 2) return "0" + s;
  }
  return s;
}

bool ValidarUF(std::string_view uf) {
  return uf.size() == 2 &&
         kSiglasUFeExterior.find("." + std::string(uf) + ".") != std::string_view::npos;
}

// EX passes ValidarUF but has no code, so it gives 0; "AL" is found at offset 3 of kSiglasUF, and
// its code is read from offsets 4-5 of kCodigosUF.
int CodigoDaUF(std::string_view uf) {
  if (!ValidarUF(uf) || uf == "EX") return 0;
  const std::size_t pos = kSiglasUF.find("." + std::string(uf) + ".");
  if (pos == std::string_view::npos) return 0;
  return TextoParaInteiroDef(kCodigosUF.substr(pos + 1, 2), 0);
}

std::string SiglaDaUF(int codigo) {
  if (codigo < 10 || codigo > 99) return {};
  const std::size_t pos = kCodigosUF.find("." + std::to_string(codigo) + ".");
  return pos == std::string_view::npos ? std::string() : std::string(kSiglasUF.substr(pos + 1, 2));
}

bool ValidarCodigoUF(int codigo) {
  return kCodigosUF.find("." + std::to_string(codigo) + ".") != std::string_view::npos;
}

// Mod-11 check: the first digit weighs the first nine 10 down to 2, the second weighs them 11 down
// to 3 plus the first digit times 2; a remainder below 2 gives 0.
bool ValidarCPF(std::string_view cpf) {
  if (cpf.size() != 11 || !TodosDigitos(cpf)) return false;
  auto d = [&](std::size_t i) { return cpf[i] - '0'; };
  int soma = 0;
  for (std::size_t i = 0; i < 9; ++i) soma += d(i) * static_cast<int>(10 - i);
  int resto = soma % 11;
  const int d1 = resto < 2 ? 0 : 11 - resto;
  soma = d1 * 2;
  for (std::size_t i = 0; i < 9; ++i) soma += d(i) * static_cast<int>(11 - i);
  resto = soma % 11;
  const int d2 = resto < 2 ? 0 : 11 - resto;
  return d(9) * 10 + d(10) == d1 * 10 + d2;
}

// Apart from 9999999 and the exceptions, the code needs seven digits, a known state code in front
// and not 0000 next; the check digit weighs the first six 1,2,1,2,1,2, adds two-digit products
// digit by digit, and is ten minus the total mod 10, or 0.
bool ValidarMunicipio(int codigo) {
  if (codigo == 9999999) return true;
  const std::string texto = std::to_string(codigo);
  if (kMunicipiosExcecao.find("|" + texto.substr(0, 6)) != std::string_view::npos)
    return kMunicipiosExcecao.find("|" + texto + "|") != std::string_view::npos;
  if (texto.size() != 7 || !TodosDigitos(texto)) return false;
  if (!ValidarCodigoUF(TextoParaInteiroDef(texto.substr(0, 2), 0))) return false;
  if (texto.substr(2, 4) == "0000") return false;
  static constexpr std::array<int, 7> kPesos = {1, 2, 1, 2, 1, 2, 0};
  int total = 0;
  for (std::size_t i = 0; i < 7; ++i) {
    const int produto = (texto[i] - '0') * kPesos[i];
    total += produto < 10 ? produto : produto / 10 + produto % 10;
  }
  const int resto = total % 10;
  const int dv = resto == 0 ? 0 : 10 - resto;
  return dv == texto[6] - '0';
}

// EX accepts any municipality; otherwise the code must be seven digits starting with the state's
// code, so a state coded 35 needs a municipality starting "35".
bool MunicipioDaUF(std::string_view codigoMunicipio, std::string_view uf) {
  if (uf == "EX") return true;
  const int estado = CodigoDaUF(uf);
  return estado != 0 && codigoMunicipio.size() == 7 && TodosDigitos(codigoMunicipio) &&
         codigoMunicipio.substr(0, 2) == std::to_string(estado);
}

// Nine digits must appear somewhere and the first nine must all be digits; the ninth is compared
// with 11 minus the sum mod 11, weighting the first nine 9 down to 1, and 10 or 11 become 0.
bool ValidarSuframa(std::string_view texto) {
  int digitos = 0;
  for (char c : texto)
    if (EhDigito(c)) ++digitos;
  if (digitos < 9 || texto.size() < 9 || !TodosDigitos(texto.substr(0, 9))) return false;
  int soma = 0;
  for (std::size_t i = 0; i < 9; ++i) soma += (texto[i] - '0') * static_cast<int>(9 - i);
  int c = 11 - soma % 11;
  if (c > 9) c = 0;
  return c == texto[8] - '0';
}

bool TodosDigitos(std::string_view texto) {
  for (char c : texto)
    if (!EhDigito(c)) return false;
  return true;
}

// lista is '|'-separated; empty entries are skipped, so "" or "|" matches nothing.
bool IniciaComAlgum(std::string_view texto, std::string_view lista) {
  std::size_t inicio = 0;
  while (inicio < lista.size()) {
    std::size_t fim = lista.find('|', inicio);
    if (fim == std::string_view::npos) fim = lista.size();
    const std::string_view entrada = lista.substr(inicio, fim - inicio);
    if (!entrada.empty() && ComecaCom(texto, entrada)) return true;
    inicio = fim + 1;
  }
  return false;
}

// Text after the first `inicio` and before the next `fim`; empty when either is missing: ("a[b]c",
// "[", "]") gives "b".
std::string TextoEntre(std::string_view texto, std::string_view inicio, std::string_view fim) {
  const std::size_t a = texto.find(inicio);
  if (a == std::string_view::npos) return {};
  const std::size_t de = a + inicio.size();
  const std::size_t b = texto.find(fim, de);
  if (b == std::string_view::npos) return {};
  return std::string(texto.substr(de, b - de));
}

std::string RetirarAcentos(std::string_view texto) {
  return AcentosPortugues().Aplicar(texto);
}

}  // namespace zv
