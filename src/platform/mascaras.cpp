/*
 * Fills edit masks from UTF-8 text and picks a mask for CNPJ/CPF, telephone or CEP from the
 * character count, leaving other lengths as given. The CNPJ is masked in its own letter case. A
 * CEP is zero-padded to 8 digits only when it is not negative.
 */
#include "platform/mascaras.h"

#include "platform/texto.h"

namespace zv {

std::string AplicarMascara(std::string_view texto, std::string_view mascara, char branco) {
  const auto caracteres = Utf8Caracteres(texto);
  std::size_t proximo = 0;
  std::string saida;
  for (char m : mascara) {
    if (m != '9') {
      saida += m;
    } else if (proximo < caracteres.size()) {
      saida += caracteres[proximo++];
    } else {
      saida += branco;
    }
  }
  return saida;
}

std::string FormatarCNPJCPF(std::string_view texto) {
  switch (Utf8Tamanho(texto)) {
    case 14:
      return AplicarMascara(texto, "99.999.999/9999-99");
    case 11:
      return AplicarMascara(texto, "999.999.999-99");
    default:
      return std::string(texto);
  }
}

std::string FormatarFone(std::string_view texto) {
  switch (Utf8Tamanho(texto)) {
    case 8:
      return AplicarMascara(texto, "9999-9999");
    case 10:
      return AplicarMascara(texto, "(99)9999-9999");
    case 12:
      return AplicarMascara(texto, "99(99)9999-9999", '_');
    case 11:
      return AplicarMascara(texto, "(99)9.9999-9999", '_');
    default:
      return std::string(texto);
  }
}

std::string FormatarCEP(long long cep) {
  std::string digitos = std::to_string(cep);
  // A negative CEP keeps its sign and is not padded, so it is masked only when its text is exactly
  // 8 characters.
  if (cep >= 0) digitos = PreencherEsquerda(digitos, 8, '0');
  return digitos.size() == 8 ? AplicarMascara(digitos, "99999-999") : digitos;
}

}  // namespace zv
