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

namespace zvtest {

// A folder holding a copy of the built program, with links to its run-time data (Schemas,
// Report), as an installation of the tool at a carrier would look. The INI beside it is
// written by the test.
class Instancia {
 public:
  Instancia();
  const std::string& Pasta() const { return pasta_.Caminho(); }
  std::string Programa() const { return pasta_.Arquivo("zevuvar"); }
  std::string Ini() const { return pasta_.Arquivo("zevuvar.ini"); }
  std::string Arquivo(const std::string& nome) const { return pasta_.Arquivo(nome); }
  // An INI with the three folders under this instance, the log and result files inside it,
  // followed by `extra` lines (sections may repeat: later keys are appended to them).
  void GravarIniBasico(const std::string& extra = "");
  // Runs the program with these arguments, in the instance folder.
  ResultadoProcesso Rodar(const std::vector<std::string>& argumentos,
                          const std::vector<std::string>& ambiente = {}) const;

 private:
  PastaTemporaria pasta_;
};

}  // namespace zvtest
