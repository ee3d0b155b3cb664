/*
 * Reads and checks e-mail addresses given as text, and builds header values for an outgoing
 * message. LerDestinatarios splits a recipient list and passes each part to LerEnderecoEmail,
 * which accepts a bare address or the "name <address>" form. Any rejected input raises Erro, and
 * the text is shown through TextoVisivel. FormatarEndereco turns a parsed address back into header
 * form, quoting or encoding its name with CodificarCabecalho. DataCabecalhoEmail and
 * NovoIdentificadorMensagem produce the date and message identifier values, the identifier from 16
 * random bytes.
 */
#include "app/mensagem_email.h"

#include <openssl/rand.h>

#include <array>
#include <cstdio>

#include "app/destinatarios.h"
#include "platform/base64.h"
#include "platform/erro.h"
#include "platform/texto.h"

namespace zv {

namespace {

// Characters that may not stand unquoted in an address or a display name.
constexpr std::string_view kEspeciais = "()<>[]:;@\\,\"";

bool EhControle(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

bool TemControle(std::string_view s) {
  for (const char c : s)
    if (EhControle(static_cast<unsigned char>(c))) return true;
  return false;
}

bool AsciiImprimivel(std::string_view s) {
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) return false;
  }
  return true;
}

// One "@" between a non-empty local part and domain, no blank, no control and no special.
bool EnderecoValido(std::string_view a) {
  const std::size_t arroba = a.find('@');
  if (arroba == std::string_view::npos || arroba == 0 || arroba + 1 == a.size() ||
      a.find('@', arroba + 1) != std::string_view::npos)
    return false;
  for (const char c : a) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F || (c != '@' && kEspeciais.find(c) != std::string_view::npos))
      return false;
  }
  return true;
}

// "\"Silva; Jo\\\"ao\"" -> "Silva; Jo\"ao"; false when the name is neither quoted nor a plain
// phrase.
bool LerNome(std::string nome, std::string& saida) {
  if (nome.size() >= 2 && nome.front() == '"' && nome.back() == '"') {
    saida.clear();
    for (std::size_t i = 1; i + 1 < nome.size(); ++i) {
      // A backslash takes the next character literally, but only when that character is not the
      // closing quote. A backslash just before the closing quote is kept as itself.
      if (nome[i] == '\\' && i + 2 < nome.size()) ++i;
      saida += nome[i];
    }
    return true;
  }
  if (nome.find_first_of(kEspeciais) != std::string::npos) return false;
  saida = std::move(nome);
  return true;
}

}  // namespace

// CR, LF and tab become escapes, and other control bytes become \xHH, so an error message shows
// the input on one line. Bytes from 0x80 up are copied unchanged.
std::string TextoVisivel(std::string_view texto) {
  std::string saida;
  for (const char c : texto) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r') {
      saida += "\\r";
    } else if (c == '\n') {
      saida += "\\n";
    } else if (c == '\t') {
      saida += "\\t";
    } else if (EhControle(u)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      saida += hex;
    } else {
      saida += c;
    }
  }
  return saida;
}

TEnderecoEmail LerEnderecoEmail(std::string_view texto, const std::string& papel) {
  const auto invalido = [&] {
    return Erro("Endereço de e-mail do " + papel + " inválido: \"" + TextoVisivel(texto) + "\"");
  };
  // Control characters are checked before trimming, so a line break at either end is refused
  // rather than trimmed away.
  if (TemControle(texto)) throw invalido();
  const std::string t = Trim(texto);
  TEnderecoEmail e;
  if (!t.empty() && t.back() == '>') {
    const std::size_t abre = t.rfind('<');
    if (abre == std::string::npos || !LerNome(Trim(t.substr(0, abre)), e.Nome)) throw invalido();
    e.Endereco = t.substr(abre + 1, t.size() - abre - 2);
  } else {
    e.Endereco = t;
  }
  if (!EnderecoValido(e.Endereco)) throw invalido();
  return e;
}

std::vector<TEnderecoEmail> LerDestinatarios(const std::string& destinatarios) {
  std::vector<TEnderecoEmail> lista;
  for (const std::string& parte : SepararDestinatarios(destinatarios))
    if (!Trim(parte).empty() || TemControle(parte))
      lista.push_back(LerEnderecoEmail(parte, "destinatário"));
  return lista;
}

std::string CodificarCabecalho(std::string_view texto) {
  const std::string utf8 = TextoExternoParaUtf8(texto);
  // Past 900 characters a header line nears the protocol's limit of 998.
  if (AsciiImprimivel(utf8) && utf8.size() <= 900 && utf8.find("=?") == std::string::npos)
    return utf8;
  // At most 45 bytes per word keeps each encoded word within 75 characters; a character is
  // never split between two words.
  std::string saida, pedaco;
  const auto fechar = [&] {
    if (pedaco.empty()) return;
    if (!saida.empty()) saida += "\r\n ";
    saida += "=?UTF-8?B?" + CodificarBase64(pedaco) + "?=";
    pedaco.clear();
  };
  // Each word encodes at most 45 bytes, which is 60 Base64 characters plus the 12 of the wrapper.
  // Words are joined by CRLF and a blank. Text containing "=?" is encoded too, so it cannot be
  // read as an encoded word.
  for (const std::string& c : Utf8Caracteres(utf8)) {
    if (pedaco.size() + c.size() > 45) fechar();
    pedaco += c;
  }
  fechar();
  return saida;
}

std::string FormatarEndereco(const TEnderecoEmail& endereco) {
  if (endereco.Nome.empty()) return endereco.Endereco;
  const std::string& nome = endereco.Nome;
  std::string exibido;
  // Names that are not printable ASCII, longer than 200 bytes, or contain "=?" are encoded. Names
  // with no special character and no dot go bare. All others are quoted, with '"' and '\\'
  // escaped.
  if (!AsciiImprimivel(nome) || nome.size() > 200 || nome.find("=?") != std::string::npos) {
    exibido = CodificarCabecalho(nome);
  } else if (nome.find_first_of(kEspeciais) == std::string::npos &&
             nome.find('.') == std::string::npos) {
    exibido = nome;
  } else {
    exibido = "\"";
    for (const char c : nome) {
      if (c == '"' || c == '\\') exibido += '\\';
      exibido += c;
    }
    exibido += '"';
  }
  return exibido + " <" + endereco.Endereco + ">";
}

std::string DataCabecalhoEmail(std::time_t momento) {
  static constexpr std::array<const char*, 7> kDias = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> kMeses = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm t{};
  localtime_r(&momento, &t);
  // tm_gmtoff is in seconds east of UTC. For example, -10800 becomes -180 minutes, printed as
  // "-0300".
  const long deslocamento = t.tm_gmtoff / 60;
  const long absoluto = deslocamento < 0 ? -deslocamento : deslocamento;
  char texto[64];
  std::snprintf(texto, sizeof texto, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                kDias[static_cast<std::size_t>(t.tm_wday)], t.tm_mday,
                kMeses[static_cast<std::size_t>(t.tm_mon)], t.tm_year + 1900, t.tm_hour, t.tm_min,
                t.tm_sec, deslocamento < 0 ? '-' : '+', absoluto / 60, absoluto % 60);
  return texto;
}

std::string NovoIdentificadorMensagem(const std::string& remetente) {
  std::array<unsigned char, 16> aleatorio{};
  // A failure of the random generator raises Erro rather than producing a weaker identifier.
  if (RAND_bytes(aleatorio.data(), static_cast<int>(aleatorio.size())) != 1)
    throw Erro("Não foi possível gerar o identificador da mensagem de e-mail");
  std::string id = "<";
  for (const unsigned char b : aleatorio) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", b);
    id += hex;
  }
  // The 32 hex digits are followed by the domain after the sender's first '@', or "localhost" when
  // the sender has no '@'.
  const std::size_t arroba = remetente.find('@');
  return id + "@" + (arroba == std::string::npos ? "localhost" : remetente.substr(arroba + 1)) +
         ">";
}

}  // namespace zv
