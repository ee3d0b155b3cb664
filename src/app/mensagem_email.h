#pragma once
// The header texts of an outgoing mail. Everything that comes from the configuration or the
// command line is checked or encoded here so that no address, name or subject can add a header
// line or an SMTP command of its own.
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

struct TEnderecoEmail {
  std::string Nome;      // display name, may be empty
  std::string Endereco;  // local@domain
};

// One address as written by a user: "local@domain", "<local@domain>", "Name <local@domain>" or
// "\"Name\" <local@domain>". Raises zv::Erro naming `papel` ("destinatário", "remetente") when
// the text holds a control character (line breaks included) or is not a single plain address.
TEnderecoEmail LerEnderecoEmail(std::string_view texto, const std::string& papel);

// The addresses of a cleaned recipient text; blank parts are skipped.
std::vector<TEnderecoEmail> LerDestinatarios(const std::string& destinatarios);

// A header value as it is sent: unchanged when it is short printable ASCII, else encoded words
// (RFC 2047, UTF-8, base64) folded over several lines, so CR, LF and other control characters
// never reach the header as such. Text that is not valid UTF-8 is taken as Windows-1252.
std::string CodificarCabecalho(std::string_view texto);

// "local@domain", or the display name (quoted or encoded when needed) followed by "<local@domain>".
std::string FormatarEndereco(const TEnderecoEmail& endereco);

// "Tue, 01 Jul 2025 14:05:09 -0300": the moment in local time with its offset.
std::string DataCabecalhoEmail(std::time_t momento);

// "<random@domain of the sender>".
std::string NovoIdentificadorMensagem(const std::string& remetente);

// The text with control characters shown as \r, \n, \t or \xNN, for error messages that must
// stay on one line.
std::string TextoVisivel(std::string_view texto);

}  // namespace zv
