#include "platform/texto_sem_caixa.h"

#include "platform/texto.h"

namespace zv {

std::size_t EncontrarSemCaixa(std::string_view s, std::string_view de, std::size_t inicio) {
  if (de.empty() || de.size() > s.size()) return std::string::npos;
  for (std::size_t i = inicio; i + de.size() <= s.size(); ++i)
    if (IguaisSemCaixa(s.substr(i, de.size()), de)) return i;
  return std::string::npos;
}

namespace {

std::string Substituir(std::string_view s, std::string_view de, std::string_view para, bool todos) {
  std::string saida;
  std::size_t inicio = 0;
  for (std::size_t p = EncontrarSemCaixa(s, de); p != std::string::npos;
       p = EncontrarSemCaixa(s, de, inicio)) {
    saida.append(s.substr(inicio, p - inicio)).append(para);
    inicio = p + de.size();
    if (!todos) break;
  }
  return saida.append(s.substr(inicio));
}

}  // namespace

std::string SubstituirTodosSemCaixa(std::string_view s, std::string_view de,
                                    std::string_view para) {
  return Substituir(s, de, para, true);
}

std::string SubstituirPrimeiroSemCaixa(std::string_view s, std::string_view de,
                                       std::string_view para) {
  return Substituir(s, de, para, false);
}

}  // namespace zv
