#pragma once
// The private copy of a report project a print runs from. It lives in a temporary folder of its
// own, never beside the project: the program's folder may well be read-only for the account
// that prints. Folder and copy are removed when the print ends, whatever happened.
#include <string>

namespace zv {

class TCopiaProjeto {
 public:
  // Creates a private folder (mode 0700) under the system's temporary folder ($TMPDIR, else
  // /tmp) and copies `original` into it as "<ss><zzz>-<idDocumento>.rav" (seconds and
  // milliseconds of now). Raises zv::Erro when the original cannot be read, when the document id
  // could reach outside the folder, or when the folder or the copy cannot be written.
  TCopiaProjeto(const std::string& original, const std::string& idDocumento);
  ~TCopiaProjeto();
  TCopiaProjeto(const TCopiaProjeto&) = delete;
  TCopiaProjeto& operator=(const TCopiaProjeto&) = delete;

  const std::string& Caminho() const { return caminho_; }
  const std::string& Pasta() const { return pasta_; }
  // The bytes written to the copy, so that the print need not read them back.
  const std::string& Conteudo() const { return conteudo_; }

 private:
  std::string pasta_;
  std::string caminho_;
  std::string conteudo_;
};

}  // namespace zv
