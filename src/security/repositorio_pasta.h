#pragma once
// The certificate store as a folder of PKCS#12 files (*.pfx, *.p12), one password for all.
#include <string>
#include <vector>

#include "security/repositorio_certificados.h"

namespace zv {

// Where the store lies and its password, resolved from the settings and the environment:
// folder = `caminho` (key Caminho of section Certificado), else $ZEVUVAR_CERTIFICADOS, else
// "Certificados" beside the executable; password = $ZEVUVAR_CERT_SENHA, else the first line of
// the file `arquivoSenha` (key ArquivoSenha), else empty.
struct TLocalRepositorio {
  std::string pasta;
  std::string senha;  // a secret: never log, show or store it
};
// Raises zv::Erro (naming the file, not its content) when the password file cannot be read.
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
  TLocalRepositorio local_;
  bool carregado_ = false;
  std::vector<CertificadoPtr> certificados_;
  std::vector<std::string> falhas_;
};

}  // namespace zv
