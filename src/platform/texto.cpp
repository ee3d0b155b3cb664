/*
 * UTF-8 helpers that never fail on bad bytes. TamanhoSequencia treats any byte that does not start
 * a complete sequence as a one-byte character, so counting, cutting and splitting always advance.
 * SequenciaValida then decides validity, which drives conversion to and from Windows-1252 through
 * one 32-entry table for bytes 0x80 to 0x9F. The trimming, case and comparison helpers work byte
 * by byte on ASCII only, except MaiusculasAcentos, which also upper-cases Latin-1 letters.
 */
#include "platform/texto.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zv {

namespace {

// Length of the UTF-8 sequence that starts at s[i], or 1 when the bytes are not a valid one.
std::size_t TamanhoSequencia(std::string_view s, std::size_t i) {
  // Lead bytes 0xC2-0xDF, 0xE0-0xEF and 0xF0-0xF4 announce 2, 3 and 4 bytes. ASCII bytes,
  // continuation bytes, 0xC0, 0xC1 and 0xF5-0xFF count as one.
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t n = 1;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
  } else {
    return 1;
  }
  // A sequence cut off by the end of the text counts as one byte.
  if (i + n > s.size()) return 1;
  for (std::size_t k = 1; k < n; ++k) {
    // Every following byte must have the form 10xxxxxx.
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

bool SequenciaValida(std::string_view s, std::size_t i, std::size_t n) {
  const auto c = static_cast<unsigned char>(s[i]);
  // A one-byte unit is valid only as ASCII, so a stray high byte fails here.
  if (n == 1) return c < 0x80;
  const auto c1 = static_cast<unsigned char>(s[i + 1]);
  // Checks on the second byte finish what the lead byte alone cannot. After 0xE0 and 0xF0 it must
  // be high enough to rule out overlong forms. After 0xED it must be low enough to exclude
  // surrogates, and after 0xF4 low enough to stay at or below U+10FFFF.
  if (c == 0xE0 && c1 < 0xA0) return false;   // overlong
  if (c == 0xED && c1 >= 0xA0) return false;  // surrogates
  if (c == 0xF0 && c1 < 0x90) return false;
  if (c == 0xF4 && c1 >= 0x90) return false;
  return true;
}

// Code points of 0x80..0x9F in Windows-1252 (0 where the code page has no character).
constexpr std::array<std::uint16_t, 32> kCp1252Alto = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// One byte below 0x80, two below 0x800, three otherwise.
void AcrescentarCodigo(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::uint32_t Decodificar(std::string_view s, std::size_t i, std::size_t n) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (n == 1) return c;
  // The lead byte keeps its low 7-n bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. "é"
  // (C3 A9) gives (0x03 << 6) | 0x29 = 0xE9.
  std::uint32_t cp = c & (0xFF >> (n + 1));
  for (std::size_t k = 1; k < n; ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return cp;
}

bool EhBranco(char c) {
  // Space and every control byte count as blanks; bytes from 0x80 up never do.
  return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::size_t Utf8Tamanho(std::string_view s) {
  std::size_t n = 0;
  // Counts characters, each invalid byte as one.
  for (std::size_t i = 0; i < s.size(); i += TamanhoSequencia(s, i)) ++n;
  return n;
}

std::string Utf8Meio(std::string_view s, std::size_t inicio, std::size_t n) {
  std::size_t i = 0;
  // A start past the end yields an empty text, and an n past the end stops at the end.
  for (std::size_t k = 0; k < inicio && i < s.size(); ++k) i += TamanhoSequencia(s, i);
  std::size_t fim = i;
  for (std::size_t k = 0; k < n && fim < s.size(); ++k) fim += TamanhoSequencia(s, fim);
  return std::string(s.substr(i, fim - i));
}

std::string Utf8Esquerda(std::string_view s, std::size_t n) {
  return Utf8Meio(s, 0, n);
}

std::vector<std::string> Utf8Caracteres(std::string_view s) {
  std::vector<std::string> r;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = TamanhoSequencia(s, i);
    // Each invalid byte becomes an element of its own.
    r.emplace_back(s.substr(i, n));
    i += n;
  }
  return r;
}

bool Utf8Valido(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = TamanhoSequencia(s, i);
    if (!SequenciaValida(s, i, n)) return false;
    i += n;
  }
  return true;
}

std::string Cp1252ParaUtf8(std::string_view s) {
  std::string out;
  // A quarter of extra room, since each byte from 0x80 up takes two or three bytes.
  out.reserve(s.size() + s.size() / 4);
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else if (c < 0xA0) {
      // The index is the byte minus 0x80; a zero entry falls back to the byte's own value as the
      // code point.
      const std::uint16_t cp = kCp1252Alto[c - 0x80];
      AcrescentarCodigo(out, cp ? cp : c);
    } else {
      // Bytes 0xA0-0xFF map to the same code point, as in Latin-1.
      AcrescentarCodigo(out, c);
    }
  }
  return out;
}

std::string Utf8ParaCp1252(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = TamanhoSequencia(s, i);
    // Each invalid sequence becomes one '?'.
    if (!SequenciaValida(s, i, n)) {
      out += '?';
      i += n;
      continue;
    }
    const std::uint32_t cp = Decodificar(s, i, n);
    i += n;
    // ASCII and U+00A0-U+00FF keep their single byte: U+00E9 becomes byte 0xE9.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    // Other code points are looked up in the table; a hit becomes 0x80 plus its index, and a miss
    // becomes '?'.
    const auto it = std::find(kCp1252Alto.begin(), kCp1252Alto.end(), cp);
    out += (it != kCp1252Alto.end() && cp != 0)
               ? static_cast<char>(0x80 + (it - kCp1252Alto.begin()))
               : '?';
  }
  return out;
}

std::string TextoExternoParaUtf8(std::string_view s) {
  // Valid UTF-8, pure ASCII included, is kept as is; anything else is read whole as Windows-1252.
  return Utf8Valido(s) ? std::string(s) : Cp1252ParaUtf8(s);
}

std::string TrimEsquerda(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && EhBranco(s[i])) ++i;
  return std::string(s.substr(i));
}

std::string TrimDireita(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && EhBranco(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

// Trims both ends on the view itself, without copying.
std::string_view SemBrancos(std::string_view s) {
  while (!s.empty() && EhBranco(s.front())) s.remove_prefix(1);
  while (!s.empty() && EhBranco(s.back())) s.remove_suffix(1);
  return s;
}

std::string Trim(std::string_view s) {
  return std::string(SemBrancos(s));
}

std::string Maiusculas(std::string_view s) {
  // ASCII letters only; accented letters pass unchanged.
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

std::string Minusculas(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

std::string MaiusculasAcentos(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = TamanhoSequencia(s, i);
    std::uint32_t cp = Decodificar(s, i, n);
    // ASCII letters move down by 32, and so do Latin-1 U+00E0-U+00FE except U+00F7, the division
    // sign: "ç" (U+E7) becomes "Ç" (U+C7).
    if (n == 1 && cp >= 'a' && cp <= 'z') cp -= 32;
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) cp -= 32;
    // One-byte units are always re-encoded, so a lone byte 0xE7 comes out as the two-byte UTF-8 of
    // its upper-cased code point. An invalid multi-byte sequence is copied unchanged.
    if (n == 1 || SequenciaValida(s, i, n)) {
      AcrescentarCodigo(out, cp);
    } else {
      out.append(s.substr(i, n));
    }
    i += n;
  }
  return out;
}

namespace {
unsigned char MaiusculaAscii(char c) {
  return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
}
}  // namespace

bool IguaisSemCaixa(std::string_view a, std::string_view b) {
  // Case folding is ASCII-only, so accented letters must match byte for byte.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (MaiusculaAscii(a[i]) != MaiusculaAscii(b[i])) return false;
  return true;
}

// Compares upper-cased bytes as unsigned values, with a shorter prefix sorting first. "ab" sorts
// before "a_", since '_' (0x5F) is above 'B' (0x42).
bool MenorSemCaixa(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = MaiusculaAscii(a[i]), y = MaiusculaAscii(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

std::string SubstituirTodos(std::string s, std::string_view de, std::string_view para) {
  // An empty pattern would match everywhere without advancing, so the text is returned unchanged.
  if (de.empty()) return s;
  std::size_t pos = 0;
  while ((pos = s.find(de, pos)) != std::string::npos) {
    s.replace(pos, de.size(), para);
    // The search resumes after the inserted text, so replacing "a" with "aa" in "a" gives "aa" and
    // stops.
    pos += para.size();
  }
  return s;
}

std::string SubstituirPrimeiro(std::string s, std::string_view de, std::string_view para) {
  const std::size_t pos = de.empty() ? std::string::npos : s.find(de);
  if (pos != std::string::npos) s.replace(pos, de.size(), para);
  return s;
}

bool ComecaCom(std::string_view s, std::string_view prefixo) {
  // substr clamps to the text, so a text shorter than the prefix fails the comparison.
  return s.substr(0, prefixo.size()) == prefixo;
}

bool TerminaCom(std::string_view s, std::string_view sufixo) {
  return s.size() >= sufixo.size() && s.substr(s.size() - sufixo.size()) == sufixo;
}

std::string PreencherDireita(std::string_view s, std::size_t largura, char c) {
  std::string r(s);
  // The width is in characters: "São" counts as 3, so a width of 5 adds two fill characters.
  const std::size_t n = Utf8Tamanho(s);
  if (n < largura) r.append(largura - n, c);
  return r;
}

std::string PreencherEsquerda(std::string_view s, std::size_t largura, char c) {
  const std::size_t n = Utf8Tamanho(s);
  // A text already at or over the width is returned whole, never cut.
  if (n >= largura) return std::string(s);
  return std::string(largura - n, c) + std::string(s);
}

}  // namespace zv
