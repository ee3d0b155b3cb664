#include "printing/codigo_barras_128.h"

#include <algorithm>
#include <array>

#include "platform/erro.h"

namespace zv {

namespace {

// Bar and space widths of the symbol values 0 to 106 (106 is the stop, one bar longer).
constexpr std::array<const char*, 107> kPadroes = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int kParaB = 100;  // switch code in subset C
constexpr int kParaC = 99;   // switch code in subset B
constexpr int kInicioB = 104;
constexpr int kInicioC = 105;
constexpr int kParada = 106;
// A run of digits shorter than this stays in subset B: switching costs more than it saves.
constexpr std::size_t kMinimoParaC = 4;

bool Digito(char c) {
  return c >= '0' && c <= '9';
}

std::size_t DigitosSeguidos(std::string_view texto, std::size_t inicio) {
  std::size_t n = 0;
  while (inicio + n < texto.size() && Digito(texto[inicio + n])) ++n;
  return n;
}

int ValorB(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 32 || u > 126) throw Erro("Caractere não suportado no código de barras");
  return u - 32;
}

// Subset C for the even runs of digits, subset B for the rest, with the switch codes between
// them: a key whose issuer has letters keeps its long digit runs as compact as an all-digit key.
void CodificarMisto(std::string_view texto, std::vector<int>& valores) {
  const std::size_t inicial = DigitosSeguidos(texto, 0);
  bool emC = inicial >= kMinimoParaC && inicial % 2 == 0;
  valores.push_back(emC ? kInicioC : kInicioB);
  for (std::size_t i = 0; i < texto.size();) {
    const std::size_t digitos = DigitosSeguidos(texto, i);
    if (emC) {
      if (digitos >= 2) {
        valores.push_back((texto[i] - '0') * 10 + (texto[i + 1] - '0'));
        i += 2;
        continue;
      }
      valores.push_back(kParaB);
      emC = false;
      continue;
    }
    // In subset B: an odd run gives its first digit here, so that the pairs start after it.
    if (digitos >= kMinimoParaC && digitos % 2 == 0) {
      valores.push_back(kParaC);
      emC = true;
      continue;
    }
    valores.push_back(ValorB(texto[i]));
    ++i;
  }
}

}  // namespace

std::vector<int> CodificarCode128(std::string_view texto) {
  if (texto.empty()) throw Erro("Código de barras sem conteúdo");
  std::vector<int> valores;
  const bool soDigitos = std::all_of(texto.begin(), texto.end(), Digito);
  if (soDigitos && texto.size() % 2 == 0) {
    valores.push_back(kInicioC);
    for (std::size_t i = 0; i < texto.size(); i += 2)
      valores.push_back((texto[i] - '0') * 10 + (texto[i + 1] - '0'));
  } else if (soDigitos) {
    valores.push_back(kInicioB);
    for (char c : texto) valores.push_back(ValorB(c));
  } else {
    CodificarMisto(texto, valores);
  }
  int soma = valores[0];
  for (std::size_t i = 1; i < valores.size(); ++i) soma += static_cast<int>(i) * valores[i];
  valores.push_back(soma % 103);
  valores.push_back(kParada);

  std::vector<int> modulos;
  for (int v : valores)
    for (const char* p = kPadroes[static_cast<std::size_t>(v)]; *p; ++p)
      modulos.push_back(*p - '0');
  return modulos;
}

}  // namespace zv
