/*
 * Converts the fields of one TXT line into values. Any failed check becomes a zv::Erro that quotes
 * the field's text and the line number. The private Tentar... helpers only report success as a
 * bool and write their output only on success. This lets the required checks reject through
 * RejeitarCampo, while the ...Opcional readers just skip a field that does not convert.
 */
#include "txtimport/campos_txt.h"

#include <cmath>
#include <cstdint>

#include "platform/erro.h"
#include "platform/formatacao.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"

namespace zv {

namespace {

// Money holds ten-thousandths in 64 bits; a larger figure would wrap around silently.
constexpr double kMaiorValor = 9.0e14;

// Fails on a conversion error or a magnitude of kMaiorValor or more. For example, 1e15 returns
// false and `valor` is left untouched.
bool TentarValor(const std::string& texto, Moeda& valor) {
  double v = 0;
  try {
    v = TextoParaValor(texto);
  } catch (const ErroConversao&) {
    return false;
  }
  // Written as a negated less-than so that a NaN fails as well.
  if (!(std::fabs(v) < kMaiorValor)) return false;
  valor = Moeda::DeDouble(v);
  return true;
}

// Limited to 32 bits even though the text is parsed as long long. For example, "3000000000" parses
// but is above INT32_MAX, so it returns false.
bool TentarInteiro(const std::string& texto, int& valor) {
  long long v = 0;
  if (!TentarTextoParaInteiro(texto, v) || v < INT32_MIN || v > INT32_MAX) return false;
  valor = static_cast<int>(v);
  return true;
}

}  // namespace

void TCamposTXT::Rejeitar(const std::string& mensagem) {
  throw Erro(mensagem);
}

void TCamposTXT::RejeitarCampo(int n, const std::string& mensagem) const {
  std::string texto = mensagem;
  // RejeitarCampo also reports missing fields, and Campo would throw out_of_range for them. So the
  // value is quoted only when the field exists.
  if (Existe(n)) texto += ": \"" + Campo(n) + "\"";
  if (linha_ > 0) texto += " (linha " + std::to_string(linha_) + ")";
  throw Erro(texto);
}

bool TCamposTXT::Branco(int n) const {
  return Trim(Campo(n)).empty();
}

const std::string& TCamposTXT::Existente(int n, const std::string& mensagem) const {
  if (!Existe(n)) RejeitarCampo(n, mensagem);
  return Campo(n);
}

const std::string& TCamposTXT::Preenchido(int n, const std::string& mensagem) const {
  const std::string& texto = Existente(n, mensagem);
  // Existente comes first so a missing field gets the same message. Blank means empty after
  // trimming: "  " is rejected, but a field that passes is returned untrimmed.
  if (Branco(n)) RejeitarCampo(n, mensagem);
  return texto;
}

int TCamposTXT::Inteiro(int n, const std::string& mensagem) const {
  int v = 0;
  if (!TentarInteiro(Existente(n, mensagem), v)) RejeitarCampo(n, mensagem);
  return v;
}

Moeda TCamposTXT::Valor(int n, const std::string& mensagem) const {
  Moeda v;
  if (!TentarValor(Existente(n, mensagem), v)) RejeitarCampo(n, mensagem);
  return v;
}

TDateTime TCamposTXT::Data(int n, const std::string& mensagem) const {
  try {
    return TextoParaData(Existente(n, mensagem));
  } catch (const ErroConversao&) {
    // RejeitarCampo never returns, so no value is needed after the catch.
    RejeitarCampo(n, mensagem);
  }
}

TDateTime TCamposTXT::DataHora(int n, const std::string& mensagem) const {
  try {
    return TextoParaDataHora(Existente(n, mensagem));
  } catch (const ErroConversao&) {
    RejeitarCampo(n, mensagem);
  }
}

void TCamposTXT::TextoSeNaoBranco(int n, std::string& destino, const std::string& mensagem) const {
  const std::string& texto = Existente(n, mensagem);
  if (!Branco(n)) destino = texto;
}

void TCamposTXT::InteiroSeNaoBranco(int n, int& destino, const std::string& mensagem) const {
  // A missing field is still rejected, but a blank one leaves `destino` as it was.
  Existente(n, mensagem);
  if (!Branco(n)) destino = Inteiro(n, mensagem);
}

void TCamposTXT::ValorSeNaoBranco(int n, Moeda& destino, const std::string& mensagem) const {
  Existente(n, mensagem);
  if (!Branco(n)) destino = Valor(n, mensagem);
}

void TCamposTXT::TextoOpcional(int n, std::string& destino) const {
  if (Existe(n)) destino = Campo(n);
}

void TCamposTXT::InteiroOpcional(int n, int& destino) const {
  // Because TentarInteiro writes only on success, a present but unconvertible field leaves
  // `destino` as it was.
  if (Existe(n)) TentarInteiro(Campo(n), destino);
}

void TCamposTXT::ValorOpcional(int n, Moeda& destino) const {
  // The value is converted into a local first, so `destino` changes only when all three conditions
  // hold.
  Moeda v;
  if (Existe(n) && !Branco(n) && TentarValor(Campo(n), v)) destino = v;
}

}  // namespace zv
