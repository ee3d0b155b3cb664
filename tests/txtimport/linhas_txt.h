/*
 * Holds one valid line per TXT section keyword, plus helpers that build broken variants of those
 * lines and run an in-memory import. Tests take a line with Linha, change one field with
 * TrocarCampo or cut the line short with CortarAntesDe, and join lines with "\n" into a file text.
 * They then either import that text with Importar, or reduce the rejection to the field's own
 * message with Rejeicao or RejeicaoCompleta. No state is shared beyond the map of lines, which is
 * built once and only read.
 */
#pragma once
// Valid lines of every section of the TXT input and small tools to break them, shared by the
// import tests.
#include <map>
#include <regex>
#include <string>

#include "platform/erro.h"
#include "platform/formatacao.h"
#include "txtimport/destino_memoria.h"
#include "txtimport/importar_txt.h"

namespace zvtest {

// Field 0 is the keyword and field 8 is nCT (1520), which tests replace with TrocarCampo(kIde, 8,
// ...) to start further CT-es with other numbers. The refusal tests turn field 14 from 0 to 1 to
// make the CT-e a complement. The trailing "|" leaves an empty last field.
inline const std::string kIde =
    "IDE|35|10254367|6353|PRESTACAO DE SERVICO DE TRANSPORTE INTERESTADUAL|1|57|1|1520|"
    "2026-12-10T09:45:00|1|1|8|2|0|0|ERP FRETE 3.1||3509502|CAMPINAS|SP|1|0|3534401|OSASCO|SP|"
    "3301702|DUQUE DE CAXIAS|RJ|1|";

// One valid line per keyword.
inline const std::map<std::string, std::string>& LinhasValidas() {
  // Built on the first call and kept for the whole run; each value starts with its own key as
  // field 0, so a line can be used as is or lower-cased to test keyword matching.
  static const std::map<std::string, std::string> linhas = {
      {"IDE", kIde},
      {"IDE.TOMA03", "IDE.TOMA03|3"},
      {"IDE.TOMA4",
       "IDE.TOMA4|4|15926348000181|117026532333|CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR "
       "FISCAL|COMERCIAL TOMADORA|RUA BARAO DE JAGUARA|"
       "1200|SALA 45|CENTRO|3509502|CAMPINAS|13015002|SP|1058|BRASIL"},
      {"INFCTECOMP", "INFCTECOMP|35261211222333000181570010000015201102543678"},
      {"EMIT",
       "EMIT|11222333000181|244120564013|EMPRESA TESTE LTDA|TESTE TRANSPORTES|"
       "AVENIDA JOHN BOYD DUNLOP|3900|GALPAO 2|JARDIM IPAUSSURAMA|3509502|CAMPINAS|13060904|SP|"
       "1058|BRASIL|1932345678|3"},
      {"REM",
       "REM|61741596000175|492167337112|CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR "
       "FISCAL|METALURGICA PAULISTA|1138765432|"
       "AVENIDA DO ESTADO|5533|BLOCO B|MOOCA|3550308|SAO PAULO|03105000|SP|1058|BRASIL"},
      {"REM.INFNF",
       "REM.INFNF|ROM-2231|PED-99812|1|004512|2026-12-09|100.00|18.00|0|0|5320.00|5320.00|"
       "5102|840"},
      {"REM.INFNFE", "REM.INFNFE|35261261741596000175550010000458711304188579|"},
      {"REM.INFOUTROS", "REM.INFOUTROS|99|DECLARACAO DE CONTEUDO|DC-7781|2026-12-10|870.00"},
      {"EXPED",
       "EXPED|04823157000330|492188751045|CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR "
       "FISCAL|1136925800|RUA DOUTOR MAURO LINDEMBERG MONTEIRO|"
       "628|GALPAO 7|JARDIM SANTA FE|3534401|OSASCO|06278010|SP|1058|BRASIL"},
      {"RECEB",
       "RECEB|30945781000158|79253189|CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR "
       "FISCAL|2126718800|RODOVIA WASHINGTON LUIZ|3100|LOTE 2|"
       "JARDIM PRIMAVERA|3301702|DUQUE DE CAXIAS|25085000|RJ|1058|BRASIL"},
      {"DEST",
       "DEST|27384916000149|86472155|CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR "
       "FISCAL|2125279000||RUA JARDIM BOTANICO|674|LOJA 3|"
       "JARDIM BOTANICO|3304557|RIO DE JANEIRO|22461000|RJ|1058|BRASIL"},
      {"DEST.LOCENT",
       "DEST.LOCENT|12345678909|CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL|RUA "
       "HADDOCK LOBO|595|FUNDOS|CERQUEIRA CESAR|3550308|"
       "SAO PAULO|SP"},
      {"VPREST", "VPREST|1850.00|1750.00"},
      {"VPREST.COMP", "VPREST.COMP|FRETE PESO|1420.00"},
      {"IMP.ICMS00", "IMP.ICMS00|1850.00|12.00|222.00"},
      {"IMP.ICMS20", "IMP.ICMS20|33.33|653.37|18.00|117.61"},
      {"IMP.ICMS45", "IMP.ICMS45|41"},
      {"IMP.ICMS60", "IMP.ICMS60|500.00|60.00|12.00|7.50"},
      {"IMP.ICMS90", "IMP.ICMS90|10.00|900.00|12.00|108.00|3.25"},
      {"IMP.ICMSOUTRAUF", "IMP.ICMSOUTRAUF|20.00|800.00|7.00|56.00"},
      {"IMP.ICMSSN", "IMP.ICMSSN"},
      {"IMP", "IMP|BASE REDUZIDA"},
      {"IMP.ICMSUFFIM", "IMP.ICMSUFFIM|1000.00|2.00|18.00|12.00|100.00|20.00|60.00|0.00"},
      {"INFCTENORM.INFCARGA", "INFCTENORM.INFCARGA|48750.00|PECAS METALICAS|PALETIZADA"},
      {"INFCTENORM.INFCARGA.INFQ", "INFCTENORM.INFCARGA.INFQ|1|PESO BRUTO|3250.5000"},
      {"INFCTENORM.SEG", "INFCTENORM.SEG|4|PORTO SEGURO|0541200387|0000123456789012|48750.00"},
      {"INFCTENORM.INFCTESUB",
       "INFCTENORM.INFCTESUB|35261211222333000181570010000015201102543678|1"},
      {"COMPL", "COMPL|Entrega agendada"},
      {"MSGEXCLEMISSOR", "MSGEXCLEMISSOR|Pedido 778812"},
      {"AUTXML", "AUTXML|08371529000123"},
      {"INFCTENORM.RODO", "INFCTENORM.RODO|12345678|2026-12-14|0|"},
      {"INFCTENORM.RODO.CTRB", "INFCTENORM.RODO.CTRB|1|4521"},
      {"INFCTENORM.RODO.OCC", "INFCTENORM.RODO.OCC|1|8754|2026-12-09"},
      {"INFCTENORM.RODO.OCC.EMIOCC",
       "INFCTENORM.RODO.OCC.EMIOCC|11222333000181|CPS01|244120564013|SP|1932345678"},
      {"INFCTENORM.RODO.VALEPED",
       "INFCTENORM.RODO.VALEPED|02634288000181|VP-2026-55871|11222333000181|42.70"},
      {"INFCTENORM.RODO.MOTO", "INFCTENORM.RODO.MOTO|JOSE CARLOS DA SILVA|52998224725"},
      {"INFCTENORM.RODO.VEIC",
       "INFCTENORM.RODO.VEIC|1002|00987654321|GHJ7K89|7200|32000|90|T|1|0|2|SP"},
      {"INFCTENORM.RODO.VEIC.LACRODO", "INFCTENORM.RODO.VEIC.LACRODO|SL001245"},
      {"INFCTENORM.RODO.VEIC.PROP",
       "INFCTENORM.RODO.VEIC.PROP|70415823960|87654321|ANTONIO PEREIRA DOS SANTOS|ISENTO|SP|0"},
  };
  // The reference stays valid because the map is a function-local static.
  return linhas;
}

inline const std::string& Linha(const std::string& palavra) {
  // map::at throws std::out_of_range on an unknown keyword, so a mistyped name fails the test
  // instead of yielding an empty line.
  return LinhasValidas().at(palavra);
}

// The line with field n (counted after the keyword) replaced.
inline std::string TrocarCampo(const std::string& linha, int n, const std::string& valor) {
  auto campos = zv::DividirTexto(linha, '|');
  // at() throws when n is past the last field, so this only replaces an existing field and never
  // appends one.
  campos.at(static_cast<std::size_t>(n)) = valor;
  std::string r = campos[0];
  // Rejoins with '|'; e.g. TrocarCampo("VPREST|1850.00|1750.00", 1, "2.500,00") gives
  // "VPREST|2.500,00|1750.00".
  for (std::size_t i = 1; i < campos.size(); ++i) r += "|" + campos[i];
  return r;
}

// The line without field n and the ones after it.
inline std::string CortarAntesDe(const std::string& linha, int n) {
  const auto campos = zv::DividirTexto(linha, '|');
  std::string r = campos[0];
  // Keeps fields 1 to n-1; with n of 1 or less only the keyword remains, and with n past the count
  // the whole line comes back. CortarAntesDe(kIde, 17) ends at "ERP FRETE 3.1".
  for (std::size_t i = 1; i < static_cast<std::size_t>(n) && i < campos.size(); ++i)
    r += "|" + campos[i];
  return r;
}

inline DestinoMemoria Importar(const std::string& texto) {
  DestinoMemoria destino;
  // Any Erro from the import propagates to the caller; nothing is caught here.
  zv::ImportarTextoTXT(texto, destino);
  return destino;
}

// The message of the rejection as the import gives it (with the value read and the line), or ""
// when the text was accepted.
inline std::string RejeicaoCompleta(const std::string& texto) {
  try {
    Importar(texto);
  } catch (const zv::Erro& e) {
    // Only zv::Erro is turned into a message; any other exception still escapes and fails the
    // test.
    return e.what();
  }
  return "";
}

// The field's own message: the rejection without the value read and the line after it.
inline std::string Rejeicao(const std::string& texto) {
  // Strips an optional ': "value"' and the final ' (linha N)'. E.g. 'vPrest.vTPrest conteudo
  // invalido: "2.500,00" (linha 4)' becomes 'vPrest.vTPrest conteudo invalido'. Messages that
  // start with "Linha N:" have no such suffix and pass unchanged, as does "" for an accepted text.
  static const std::regex kLocal(R"((: "[^"]*")? \(linha [0-9]+\)$)");
  return std::regex_replace(RejeicaoCompleta(texto), kLocal, "");
}

}  // namespace zvtest
