#pragma once
// E-mail of the documents a command produced. Sending is a side effect: a failure never changes
// the command's outcome; it is written to the ".err" file beside the default result file and
// handed back so that the result line shows it after the outcome.
#include <optional>
#include <string>
#include <vector>

#include "app/execucao.h"

namespace zv {

// How the SMTP connection is protected, from the SSL and TLS switches and the port: SSL on means
// TLS from the first byte, except on port 587 where the session starts plain and turns to TLS
// (STARTTLS); TLS on alone means STARTTLS; both off, a plain session.
enum class TSegurancaSmtp { Nenhuma, TLSImplicito, TLSExplicito };
TSegurancaSmtp EscolherSegurancaSmtp(bool ssl, bool tls, int porta);

// Sends one mail through the SMTP server `host`:`porta`. Recipients are cleaned with
// FiltrarDestinatarios; each attachment path that names an existing file is attached, in order;
// the body lines are sent as UTF-8 text. Under TLS (any version from 1.2 on) the server's
// certificate is verified against the system's trusted CAs plus the PEM bundle `arquivoCA`
// (optional), and the user name and password, when a user is given, are sent only over TLS.
// Up to 15 attempts; `pausa` after a connection failure. Raises zv::Erro
// with the cause (never the password) on failure.
void EnviarEmail(const std::string& usuario, const std::string& senha, bool tls,
                 const std::vector<std::string>& anexos, const std::vector<std::string>& corpo,
                 const std::string& destinatarios, const std::string& remetente,
                 const std::string& nomeRemetente, const std::string& assunto, bool ssl, int porta,
                 const std::string& host, const std::string& arquivoCA,
                 std::chrono::milliseconds pausa = kPausaEntreTentativasEmail);

// Name of the file that receives an e-mail failure: the default result file with the extension
// ".err" (just ".err" when there is none).
std::string ArquivoErroEmail(const std::string& arquivoSaidaPadrao);

// Mails the DACTE PDF (`pathSalvarPDF` + key + ".pdf") and the CT-e XML (`arquivoExtra`, else
// `pathSalvarXML` + key + "-cte.xml") of the first document. `destinatarios` comes back joined
// with the configured recipients; nothing is sent when that is empty. `idCTe` is the document's
// Id (its first "CTe", any case, is dropped) or the bare key; `nCT` its number (none: the
// number shows empty). ":nct" (any case) in the configured subject and body becomes the number,
// and the templates in `email` keep the replaced text; "\e" (any case) in the body breaks a line.
// Any failure is written to ArquivoErroEmail(arquivoSaidaPadrao) and returned; nothing is
// raised. A mail that went out removes that file, whose failure no longer holds. Returns empty
// when the mail went out or there was no one to send it to.
std::string EnviarEmailCTe(std::string& destinatarios, const std::string& arquivoExtra,
                           const std::string& idCTe, std::optional<int> nCT,
                           const std::string& pathSalvarPDF, const std::string& pathSalvarXML,
                           TConfEmail& email, const std::string& arquivoSaidaPadrao,
                           const std::string& arquivoCA);

// Mails the files named in `anexos` (paths separated by ";"; blank, repeated and missing ones
// left out) with the given subject and body (line breaks kept) to `destinatarios` joined with the
// configured recipients; nothing is sent when that is empty. Failures and result as in
// EnviarEmailCTe.
std::string EnviarEmailAnexos(const std::string& destinatarios, const std::string& assunto,
                              const std::string& corpo, const std::string& anexos,
                              const TConfEmail& email, const std::string& arquivoSaidaPadrao,
                              const std::string& arquivoCA);

}  // namespace zv
