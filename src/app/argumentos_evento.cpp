/*
 * Turns the values a calling system gives on the command line into the event layout's form: a
 * date-time with a zone, a coordinate with six decimals, a list of NF-e keys, and a protocol
 * check. Each parser trims or splits the text, matches it against a fixed pattern and checks
 * ranges. It returns nullopt on any rejection, so the caller can name the argument.
 */
#include "app/argumentos_evento.h"

#include <cstdint>
#include <cstdlib>
#include <regex>

#include "document/chave_acesso.h"
#include "platform/data_hora.h"
#include "platform/texto.h"

namespace zv {

namespace {

int Numero(const std::ssub_match& parte) {
  return std::atoi(parte.str().c_str());
}

std::string DoisDigitos(int valor) {
  // Pads to two digits, so 7 gives "07" while 12 stays "12".
  return (valor < 10 ? "0" : "") + std::to_string(valor);
}

}  // namespace

std::optional<std::string> DataHoraDoArgumento(const std::string& texto, const std::string& TZD) {
  static const std::regex iso(
      R"((\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})([+-](?:0\d|1[0-2]):00)?)");
  static const std::regex brasil(R"((\d{2})/(\d{2})/(\d{4}) (\d{2}):(\d{2}):(\d{2}))");
  std::smatch m;
  PartesDataHora p;
  std::string zona = TZD;
  const std::string valor = Trim(texto);
  if (std::regex_match(valor, m, iso)) {
    p = {Numero(m[1]), Numero(m[2]), Numero(m[3]), Numero(m[4]), Numero(m[5]), Numero(m[6])};
    // Only the ISO form can carry a zone, and it overrides `TZD`; the Brazilian form always takes
    // `TZD`.
    if (m[7].matched) zona = m[7].str();
  } else if (std::regex_match(valor, m, brasil)) {
    // The Brazilian groups are day, month and year, reordered here into year, month and day.
    p = {Numero(m[3]), Numero(m[2]), Numero(m[1]), Numero(m[4]), Numero(m[5]), Numero(m[6])};
  } else {
    return std::nullopt;
  }
  // With no zone given and an empty `TZD`, the value is refused rather than written without a
  // zone.
  if (!DataValida(p.ano, p.mes, p.dia) || p.hora > 23 || p.minuto > 59 || p.segundo > 59 ||
      zona.empty())
    return std::nullopt;
  return std::to_string(p.ano) + "-" + DoisDigitos(p.mes) + "-" + DoisDigitos(p.dia) + "T" +
         DoisDigitos(p.hora) + ":" + DoisDigitos(p.minuto) + ":" + DoisDigitos(p.segundo) + zona;
}

std::optional<std::string> CoordenadaDoArgumento(const std::string& texto, int limite) {
  const std::string valor = Trim(texto);
  if (valor.empty()) return std::string();
  static const std::regex numero(R"(([+-]?)(\d{1,3})(?:[.,](\d+))?)");
  std::smatch m;
  if (!std::regex_match(valor, m, numero)) return std::nullopt;
  // In millionths of a degree, so that no binary fraction creeps in.
  std::string fracao = m[3].str();
  // Rounding is decided by the seventh decimal: "-23.5505205" gives 23·1000000 + 550520 + 1 =
  // 23550521, that is "-23.550521".
  const bool arredondar = fracao.size() > 6 && fracao[6] >= '5';
  fracao.resize(6, '0');
  std::int64_t micro = std::stoll(m[2].str()) * 1000000 + std::stoll(fracao) + (arredondar ? 1 : 0);
  // The limit is checked after rounding, so "90.0000005" with limit 90 gives 90000001 and is
  // refused.
  if (micro > static_cast<std::int64_t>(limite) * 1000000) return std::nullopt;
  // The sign is dropped when the value is zero, so "-0.0" gives "0.000000".
  const bool negativo = m[1].str() == "-" && micro != 0;
  std::string decimais = std::to_string(micro % 1000000);
  decimais.insert(0, 6 - decimais.size(), '0');
  return (negativo ? "-" : "") + std::to_string(micro / 1000000) + "." + decimais;
}

std::optional<std::vector<std::string>> ChavesNFeDoArgumento(const std::string& texto,
                                                             std::string& invalida) {
  std::vector<std::string> chaves;
  std::string atual;
  // Empty tokens from repeated separators are skipped. A kept token must have 44 characters after
  // normalising, with "55" at positions 20–21, and must pass ConferirChave with the "NFe" prefix.
  const auto fechar = [&]() -> bool {
    if (atual.empty()) return true;
    atual = NormalizarChave(atual);
    const bool nfe =
        atual.size() == 44 && atual.substr(20, 2) == "55" && ConferirChave("NFe" + atual);
    if (!nfe) {
      invalida = atual;
      return false;
    }
    chaves.push_back(atual);
    atual.clear();
    return true;
  };
  for (const char c : texto) {
    if (c == ';' || c == ',' || c == ' ' || c == '\t') {
      if (!fechar()) return std::nullopt;
    } else {
      atual += c;
    }
  }
  // Closes the last token, which has no separator after it. Empty or blank text yields an empty
  // list, not nullopt.
  if (!fechar()) return std::nullopt;
  return chaves;
}

bool ProtocoloValido(const std::string& texto) {
  return texto.size() == 15 && texto.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace zv
