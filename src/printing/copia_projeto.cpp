/*
 * Makes the private copy of a report project that a print runs from. It reads the original into
 * memory, creates a uniquely named folder with mkdtemp under the system temporary folder, and
 * writes the bytes into a new file there. The destructor removes the file and then the folder. A
 * write failure removes what was already made before raising zv::Erro, so a constructor that
 * throws leaves no folder behind.
 */
#include "printing/copia_projeto.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/arquivos.h"
#include "platform/data_hora.h"
#include "platform/erro.h"

namespace zv {

namespace {

std::string PastaTemporariaDoSistema() {
  std::error_code ec;
  const std::filesystem::path pasta = std::filesystem::temp_directory_path(ec);
  // Falls back to /tmp whenever temp_directory_path reports an error, rather than failing the
  // print.
  return ec ? std::string("/tmp") : pasta.string();
}

}  // namespace

TCopiaProjeto::TCopiaProjeto(const std::string& original, const std::string& idDocumento) {
  std::string& conteudo = conteudo_;
  if (!TentarLerArquivo(original, conteudo))
    throw Erro("Não foi possível ler o projeto de relatório " + original);
  // The id is checked before the folder exists, so a rejected id has nothing to clean up.
  if (TextoInseguroParaNome(idDocumento))
    throw Erro("Identificação do documento inválida para nome de arquivo: " + idDocumento);

  const std::string base = PastaTemporariaDoSistema();
  // mkdtemp rewrites the six X in place, so it needs a writable, null-terminated buffer; c_str of
  // a std::string would not do.
  std::vector<char> modelo;
  const std::string nomeModelo = base + "/zevuvar-relatorio-XXXXXX";
  modelo.assign(nomeModelo.begin(), nomeModelo.end());
  modelo.push_back('\0');
  if (!mkdtemp(modelo.data()))
    throw Erro("Não foi possível criar a pasta temporária da impressão em " + base + ": " +
               std::strerror(errno));
  pasta_ = modelo.data();

  caminho_ = pasta_ + "/" + FormatarDataHora("sszzz-", Agora()) + idDocumento + ".rav";
  // The folder is ours alone; O_EXCL still refuses anything that appeared in it.
  const int fd = open(caminho_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  std::string motivo;
  if (fd < 0) {
    motivo = std::strerror(errno);
  } else {
    std::size_t escrito = 0;
    // write may take fewer bytes than asked, so the loop resumes from the offset already written.
    // EINTR is retried, and a zero return counts as a failure so that the loop cannot spin
    // forever.
    while (escrito < conteudo.size()) {
      const ssize_t n = write(fd, conteudo.data() + escrito, conteudo.size() - escrito);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        motivo = n < 0 ? std::strerror(errno) : "gravação incompleta";
        break;
      }
      escrito += static_cast<std::size_t>(n);
    }
    // A close error is recorded only when there is no earlier reason, so the first failure is the
    // one reported.
    if (close(fd) != 0 && motivo.empty()) motivo = std::strerror(errno);
  }
  if (!motivo.empty()) {
    // The file goes first because rmdir removes only an empty folder.
    ApagarArquivo(caminho_);
    rmdir(pasta_.c_str());
    throw Erro("Não foi possível gravar a cópia temporária do projeto de relatório " + caminho_ +
               ": " + motivo);
  }
}

TCopiaProjeto::~TCopiaProjeto() {
  ApagarArquivo(caminho_);
  rmdir(pasta_.c_str());
}

}  // namespace zv
