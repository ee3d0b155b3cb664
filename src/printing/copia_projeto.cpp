#include "printing/copia_projeto.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/arquivos.h"
#include "platform/data_hora.h"
#include "platform/erro.h"

namespace zv {

TCopiaProjeto::TCopiaProjeto(const std::string& original, const std::string& idDocumento) {
  std::string conteudo;
  if (!TentarLerArquivo(original, conteudo))
    throw Erro("Não foi possível ler o projeto de relatório " + original);
  if (TextoInseguroParaNome(idDocumento))
    throw Erro("Identificação do documento inválida para nome de arquivo: " + idDocumento);

  const std::string pasta = PastaDoCaminho(original);
  const std::string modelo =
      pasta + FormatarDataHora("sszzz-", Agora()) + idDocumento + "-XXXXXX.rav";
  std::vector<char> nome(modelo.begin(), modelo.end());
  nome.push_back('\0');
  const int fd = mkstemps(nome.data(), 4);
  if (fd < 0)
    throw Erro("Não foi possível criar a cópia temporária do projeto de relatório em " +
               (pasta.empty() ? std::string(".") : pasta) + ": " + std::strerror(errno));
  caminho_ = nome.data();
  std::size_t escrito = 0;
  while (escrito < conteudo.size()) {
    const ssize_t n = write(fd, conteudo.data() + escrito, conteudo.size() - escrito);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string motivo = std::strerror(errno);
      close(fd);
      ApagarArquivo(caminho_);
      throw Erro("Não foi possível gravar a cópia temporária do projeto de relatório " + caminho_ +
                 ": " + motivo);
    }
    escrito += static_cast<std::size_t>(n);
  }
  close(fd);
}

TCopiaProjeto::~TCopiaProjeto() {
  ApagarArquivo(caminho_);
}

}  // namespace zv
