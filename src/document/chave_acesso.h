#pragma once
// The 44-digit access key of a fiscal document and the digit checks it relies on. The key is
// state (2), year and month of issue (2+2), issuer CNPJ (14), model (2), series (3), number (9),
// emission form (1), numeric code (8) and a modulus-11 check digit (1).
#include <cstdint>
#include <string>
#include <string_view>

#include "document/conversao.h"
#include "platform/data_hora.h"

namespace zv {

// The emission form's digit in the key (position 35): normal 1, EPEC/SVC 4, contingency 5,
// SVC-RS 7, SVC-SP 8, any other value 0.
int CodigoEmissaoDaChave(TpcnTipoEmissao tipo);
// Builds "NFe" + 44 digits (CT-e callers replace the prefix by "CTe"). A numeric code of 0 draws
// a random one, -1 derives it from the document number. On failure `chave` is emptied and the
// result is false.
bool MontarChaveAcesso(std::string& chave, int codigoUF, int codigoEmissao,
                       std::string_view cnpjEmitente, TDateTime dataEmissao, std::int64_t numero,
                       int serie, int modelo, int codigoNumerico);
// Check digit of the first 43 digits of the text (non-digits ignored). True when the text holds
// exactly 43 digits; with fewer, `digito` is left at 0.
bool CalcularDVChave(int& digito, std::string_view chave);
// "NFe" or "CTe" + 44 digits with a right check digit, a valid state, year and month, and a
// valid issuer CNPJ.
bool ConferirChave(std::string_view chave);
// The stored check digit: the last character as a number (0 when it is not a digit).
int DVDaChave(std::string_view chave);
// Emission form and numeric code (digits 35-43 of the key) as a number; 0 when absent.
int CodigoDaChave(std::string_view chave);
std::string SomenteDigitos(std::string_view texto);
// The number's decimal text zero-padded to `largura`; a wider number keeps its last digits.
std::string CompletarZeros(std::int64_t numero, int largura);
bool ConferirCNPJ(std::string_view cnpj);

}  // namespace zv
