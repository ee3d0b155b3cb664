#pragma once
// Shared helpers of the test binaries: temporary folders, the paths of the build and of the
// shared data, running the built program.
#include <string>
#include <vector>

namespace zvtest {

// A fresh folder under the system's temporary folder, removed with its content on destruction
// (kept when ZV_MANTER_TEMP is set, to look at after a failure).
class PastaTemporaria {
 public:
  PastaTemporaria();
  ~PastaTemporaria();
  PastaTemporaria(const PastaTemporaria&) = delete;
  PastaTemporaria& operator=(const PastaTemporaria&) = delete;
  const std::string& Caminho() const { return caminho_; }
  // Caminho() + "/" + nome
  std::string Arquivo(const std::string& nome) const;

 private:
  std::string caminho_;
};

std::string PastaShared();  // ../shared beside the sources
std::string PastaFonte();   // the repository
std::string PastaBin();     // build/bin: the program and its run-time data
std::string LerTexto(const std::string& caminho);
void GravarTexto(const std::string& caminho, const std::string& texto);

struct ResultadoProcesso {
  int codigo = -1;
  std::string saida;  // standard output and error together
};
// Runs a program with arguments (no shell), optional extra environment "NAME=value".
ResultadoProcesso Executar(const std::vector<std::string>& argumentos,
                           const std::vector<std::string>& ambiente = {},
                           const std::string& pastaTrabalho = "");

}  // namespace zvtest
