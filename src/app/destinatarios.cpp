#include "app/destinatarios.h"

#include "platform/texto.h"

namespace zv {

std::vector<std::string> SepararDestinatarios(const std::string& texto) {
  std::vector<std::string> partes(1);
  char aspa = 0;
  for (const char c : texto) {
    if (aspa != 0) {
      if (c == aspa) aspa = 0;
      partes.back() += c;
    } else if (c == ';' || c == '\r' || c == '\n') {
      partes.emplace_back();
    } else {
      // A quote opens a stretch only at the start of a part, so that an apostrophe inside an
      // address (o'brien@...) does not swallow the parts after it.
      if ((c == '"' || c == '\'') && Trim(partes.back()).empty()) aspa = c;
      partes.back() += c;
    }
  }
  return partes;
}

std::string JuntarDestinatarios(const std::string& destinatarios, const std::string& fixos) {
  if (fixos.empty()) return destinatarios;
  return destinatarios.empty() ? fixos : destinatarios + ";" + fixos;
}

std::string FiltrarDestinatarios(const std::string& destinatarios) {
  std::vector<std::string> mantidos;
  for (const std::string& parte : SepararDestinatarios(destinatarios)) {
    if (parte.empty() || Maiusculas(parte.substr(parte.size() - 1)) == "X") continue;
    bool repetido = false;
    for (const std::string& m : mantidos) repetido = repetido || IguaisSemCaixa(m, parte);
    if (!repetido) mantidos.push_back(parte);
  }
  std::string saida;
  for (const std::string& m : mantidos) saida += (saida.empty() ? "" : ";") + m;
  return saida;
}

}  // namespace zv
