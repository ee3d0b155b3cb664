#pragma once
// The 44-character access key of a fiscal document and the digit checks it relies on. The key is
// state (2), year and month of issue (2+2), issuer CNPJ (14), model (2), series (3), number (9),
// emission form (1), numeric code (8) and a modulus-11 check digit (1). Since the Receita Federal
// registers CNPJs with letters, the first 12 characters of the issuer's place may be letters
// A-Z; every other position is a digit. Check digits count each character as its ASCII code
// minus 48 ('0'..'9' are 0..9, 'A' is 17, 'Z' is 42).
#include <cstdint>
#include <string>
#include <string_view>

#include "document/conversao.h"
#include "platform/data_hora.h"

namespace zv {

// Characters of an access key (44 of them, without the "CTe" of its Id).
inline constexpr std::size_t kTamanhoChaveAcesso = 44;

// The emission form's digit in the key (position 35): normal 1, EPEC/SVC 4, contingency 5,
// SVC-RS 7, SVC-SP 8, any other value 0.
int CodigoEmissaoDaChave(TpcnTipoEmissao tipo);
// Builds "NFe" + 44 digits (CT-e callers replace the prefix by "CTe"). A numeric code of 0 draws
// a random one, -1 derives it from the document number. On failure `chave` is emptied and the
// result is false.
bool MontarChaveAcesso(std::string& chave, int codigoUF, int codigoEmissao,
                       std::string_view cnpjEmitente, TDateTime dataEmissao, std::int64_t numero,
                       int serie, int modelo, int codigoNumerico);
// Check digit of the first 43 characters of the key (an "NFe"/"CTe" prefix and characters other
// than letters and digits ignored, letters in any case). True when exactly 43 remain; with fewer,
// `digito` is left at 0.
bool CalcularDVChave(int& digito, std::string_view chave);
// "NFe" or "CTe" + a 44-character key that passes ChaveInvalida, with a valid state, year and
// month, and a valid issuer CNPJ. Lower-case letters are read as upper case.
bool ConferirChave(std::string_view chave);
// The key of a document Id: a leading "CTe" (any case) removed. Only the prefix goes: the key of
// an alphanumeric issuer may hold the letters C, T, E further on.
std::string ChaveDoId(std::string_view id);
// A key as it is compared, stored and used in file names: surrounding blanks removed, letters
// upper case.
std::string NormalizarChave(std::string_view chave);
// The one check of a key received from outside (argument, file, answer) before anything is built
// from it: 44 characters, digits everywhere but positions 7-18 (letters or digits), and the check
// digit. Empty when the key passes, otherwise why it does not (Portuguese, for the caller's
// message). Lower-case letters are read as upper case.
std::string ChaveInvalida(std::string_view chave);
// The first position (1-based) of the key whose character is not allowed there, 0 when none:
// digits everywhere, upper-case letters or digits at positions 7-18 (the issuer's CNPJ root and
// branch).
std::size_t CaractereInvalidoNaChave(std::string_view chave);
// The normalised key when it passes ChaveInvalida; otherwise raises zv::Erro "Chave de acesso
// inválida: <why> [<key>]", so that nothing is built, signed or named from it.
std::string ChaveConferida(std::string_view chave);
// The stored check digit: the last character as a number (0 when it is not a digit).
int DVDaChave(std::string_view chave);
// Emission form and numeric code (digits 35-43 of the key) as a number; 0 when absent.
int CodigoDaChave(std::string_view chave);
std::string SomenteDigitos(std::string_view texto);
// A CNPJ as documents carry it: every character other than a letter or digit (mask, blanks)
// removed, letters upper case ("12.abc.345/01de-35" -> "12ABC34501DE35").
std::string NormalizarCNPJ(std::string_view texto);
// The number's decimal text zero-padded to `largura`; a wider number keeps its last digits.
std::string CompletarZeros(std::int64_t numero, int largura);
// 14 characters: 12 letters or digits and two check digits that are right. Lower case is read
// as upper case; no mask.
bool ConferirCNPJ(std::string_view cnpj);
// The form of a CNPJ as the schemas take it: 12 upper-case letters or digits, then two digits
// (check digits not checked).
bool FormaDeCNPJ(std::string_view cnpj);
// The two check digits of the 12 first characters of a CNPJ ("12ABC34501DE" -> "35"); empty
// when the text is not 12 letters or digits.
std::string DigitosCNPJ(std::string_view base);

}  // namespace zv
