/*
 * Reads an INI text into ordered sections of ordered key/value entries, answers lookups, updates
 * entries and writes everything back to the path it was opened with. Parsing happens in
 * CarregarTexto, and every lookup goes through Procurar. Salvar writes sections and keys in the
 * order they were first seen.
 */
#include "platform/arquivo_ini.h"

#include "platform/arquivos.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"

namespace zv {

TArquivoIni::TArquivoIni(std::string caminho) : caminho_(std::move(caminho)) {
  std::string texto;
  // An unreadable or absent file leaves no sections. File text is converted by
  // TextoExternoParaUtf8 before parsing.
  if (TentarLerArquivo(caminho_, texto)) CarregarTexto(TextoExternoParaUtf8(texto));
}

void TArquivoIni::CarregarTexto(const std::string& texto) {
  secoes_.clear();
  Secao* atual = nullptr;
  std::size_t inicio = 0;
  // The "<=" also processes a last line with no final newline. An empty text runs once, on an
  // empty line.
  while (inicio <= texto.size()) {
    std::size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    const std::string linha = Trim(std::string_view(texto).substr(inicio, fim - inicio));
    inicio = fim + 1;
    if (linha.empty() || linha[0] == ';') continue;
    if (linha[0] == '[') {
      const std::size_t fecha = linha.find(']');
      // A header with no "]" takes the rest of the line as the name, so "[Geral" names Geral.
      const std::string nome =
          Trim(linha.substr(1, fecha == std::string::npos ? std::string::npos : fecha - 1));
      // A repeated section header reopens the existing section, so its keys join the earlier ones.
      atual = const_cast<Secao*>(Procurar(nome));
      if (!atual) {
        secoes_.push_back({nome, {}});
        atual = &secoes_.back();
      }
      continue;
    }
    const std::size_t igual = linha.find('=');
    // Lines before the first section, and lines without "=", are ignored.
    if (!atual || igual == std::string::npos) continue;
    std::string valor = Trim(linha.substr(igual + 1));
    // A value in matching quotes is taken without them, as the platform's reader does.
    if (valor.size() >= 2 && (valor.front() == '"' || valor.front() == '\'') &&
        valor.back() == valor.front())
      valor = valor.substr(1, valor.size() - 2);
    // Repeated keys are all kept, and LerTexto returns the first of them.
    atual->entradas.push_back({Trim(linha.substr(0, igual)), valor});
  }
}

const TArquivoIni::Secao* TArquivoIni::Procurar(const std::string& secao) const {
  const std::string alvo = Trim(secao);
  for (const auto& s : secoes_)
    if (IguaisSemCaixa(s.nome, alvo)) return &s;
  return nullptr;
}

std::string TArquivoIni::LerTexto(const std::string& secao, const std::string& chave,
                                  const std::string& padrao) const {
  const Secao* s = Procurar(secao);
  if (!s) return padrao;
  for (const auto& e : s->entradas)
    if (IguaisSemCaixa(e.chave, Trim(chave))) return e.valor;
  return padrao;
}

int TArquivoIni::LerInteiro(const std::string& secao, const std::string& chave, int padrao) const {
  // An absent key reaches TextoParaInteiroDef as "", so the default applies. Text that is not an
  // integer is handled by that function.
  return TextoParaInteiroDef(LerTexto(secao, chave, ""), padrao);
}

std::vector<std::string> TArquivoIni::Chaves(const std::string& secao) const {
  std::vector<std::string> r;
  if (const Secao* s = Procurar(secao))
    for (const auto& e : s->entradas) r.push_back(e.chave);
  return r;
}

void TArquivoIni::GravarTexto(const std::string& secao, const std::string& chave,
                              const std::string& valor) {
  // Lookup trims the section name. A new section or key is stored exactly as given, untrimmed.
  // Only the first matching key is updated.
  Secao* s = const_cast<Secao*>(Procurar(secao));
  if (!s) {
    secoes_.push_back({secao, {}});
    s = &secoes_.back();
  }
  for (auto& e : s->entradas) {
    if (IguaisSemCaixa(e.chave, chave)) {
      e.valor = valor;
      return;
    }
  }
  s->entradas.push_back({chave, valor});
}

void TArquivoIni::Salvar() const {
  std::string texto;
  for (const auto& s : secoes_) {
    // A blank line separates sections. Every line ends in CR LF, and quotes removed on reading are
    // not put back.
    if (!texto.empty()) texto += "\r\n";
    texto += "[" + s.nome + "]\r\n";
    for (const auto& e : s.entradas) texto += e.chave + "=" + e.valor + "\r\n";
  }
  GravarArquivo(caminho_, texto);
}

}  // namespace zv
