#pragma once
// The identifiers an authority checks, written from the manual on their own: state codes (IBGE),
// CNPJ (letters allowed in its first 12 characters since July 2026), CPF, and the access key with
// its modulus-11 check digit.
#include <cstdint>
#include <string>
#include <string_view>

namespace zv::sim {

// Every character a decimal digit (true for an empty text).
bool TodosOsDigitos(std::string_view texto);
// The decimal text of a number, zero-padded on the left to `largura`.
std::string ComZeros(std::int64_t numero, int largura);

// IBGE code of a state (11 to 53); "EX" and anything else are not states.
bool CodigoUFValido(int codigo);
int CodigoDaSigla(std::string_view sigla);  // 0 when unknown
// A 7-digit municipality code starts with its state's code; a foreign address ("EX") is not
// checked.
bool MunicipioDaSigla(std::string_view codigoMunicipio, std::string_view sigla);

// 12 upper-case letters or digits, then two digits (the schema's form; digits not checked).
bool FormaDeCNPJ(std::string_view cnpj);
// The form and both check digits: every character weighs its ASCII code minus 48.
bool CNPJValido(std::string_view cnpj);
// 11 digits, not all equal, with both check digits right.
bool CPFValido(std::string_view cpf);

// Digits everywhere, upper-case letters or digits in positions 7 to 18 (the issuer's CNPJ root
// and branch).
bool CaracteresDaChave(std::string_view chave);
// The check digit of the first 43 characters of a key (modulus 11, weights 2 to 9 from the
// right); -1 when they hold fewer than 43 characters or a character outside 0-9 A-Z.
int DigitoDaChave(std::string_view chave);

}  // namespace zv::sim
