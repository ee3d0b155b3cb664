#pragma once
// The certificate store as a folder of PKCS#12 files (*.pfx, *.p12), one password for all.
#include <string>
#include <utility>
#include <vector>

#include "security/repositorio_certificados.h"

namespace zv {

// Where the store lies and its password, resolved from the settings and the environment:
// folder = `caminho` (key Caminho of section Certificado), else $ZEVUVAR_CERTIFICADOS, else
// "Certificados" beside the executable; password = $ZEVUVAR_CERT_SENHA, else the first line of
// the file `arquivoSenha` (key ArquivoSenha), else empty.
struct TLocalRepositorio {
  TLocalRepositorio() = default;
  TLocalRepositorio(std::string pasta_, std::string senha_)
      : pasta(std::move(pasta_)), senha(std::move(senha_)) {}

  std::string pasta;
  std::string senha;  // a secret: never log, show or store it
  // Which setting named the folder, for messages ("chave Caminho da seção Certificado"); empty
  // when the folder was given directly.
  std::string origemPasta;
  // False when neither the environment nor a password file gave a password.
  bool senhaInformada = true;
};
// The store's folder alone: `caminho`, else $ZEVUVAR_CERTIFICADOS, else beside the executable;
// `origem`, when given, receives which setting named it (as in origemPasta).
std::string PastaDoRepositorio(const std::string& caminho, std::string* origem = nullptr);
// Raises zv::Erro (naming the file, not its content) when the password file cannot be read, or
// when group or others may read or change it.
TLocalRepositorio ResolverLocalRepositorio(const std::string& caminho,
                                           const std::string& arquivoSenha);

class TRepositorioPasta : public IRepositorioCertificados {
 public:
  explicit TRepositorioPasta(TLocalRepositorio local);
  ~TRepositorioPasta() override;
  TRepositorioPasta(const TRepositorioPasta&) = delete;
  TRepositorioPasta& operator=(const TRepositorioPasta&) = delete;

  // The files in name order. A missing folder raises "Pasta de certificados digitais não
  // encontrada: " + folder. Each file is read and decrypted at most once per process (for a
  // given password), whichever store object asks.
  std::vector<CertificadoPtr> Certificados() override;
  std::vector<std::string> Falhas() override;
  std::string Descricao() const override;

 private:
  void Carregar();
  std::string Origem() const;
  TLocalRepositorio local_;
  bool carregado_ = false;
  std::vector<CertificadoPtr> certificados_;
  std::vector<std::string> falhas_;
};

}  // namespace zv
