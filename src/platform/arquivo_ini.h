#pragma once
// A private-profile INI file: sections in brackets, key=value lines. Sections and keys match
// case-insensitively with blanks trimmed; an absent key yields the default, a key present with an
// empty value yields an empty text.
#include <string>
#include <vector>

namespace zv {

class TArquivoIni {
 public:
  TArquivoIni() = default;
  // Reads the file when it exists; an absent file is an empty INI.
  explicit TArquivoIni(std::string caminho);

  std::string LerTexto(const std::string& secao, const std::string& chave,
                       const std::string& padrao) const;
  int LerInteiro(const std::string& secao, const std::string& chave, int padrao) const;
  std::vector<std::string> Chaves(const std::string& secao) const;
  void GravarTexto(const std::string& secao, const std::string& chave, const std::string& valor);
  // Writes every section and key back, CR LF lines; raises on failure.
  void Salvar() const;
  void CarregarTexto(const std::string& texto);

 private:
  struct Entrada {
    std::string chave, valor;
  };
  struct Secao {
    std::string nome;
    std::vector<Entrada> entradas;
  };
  const Secao* Procurar(const std::string& secao) const;
  std::string caminho_;
  std::vector<Secao> secoes_;
};

}  // namespace zv
