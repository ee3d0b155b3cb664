#pragma once
// The private copy of a report project a print runs from, removed when the print ends whatever
// happened.
#include <string>

namespace zv {

class TCopiaProjeto {
 public:
  // Copies `original` to its own folder as "<ss><zzz>-<idDocumento>-XXXXXX.rav" (seconds and
  // milliseconds of now, a random tail), created exclusively so that no existing file or link is
  // ever followed or overwritten. Raises zv::Erro when the original cannot be read, when the
  // document id could reach outside the folder, or when the copy cannot be written.
  TCopiaProjeto(const std::string& original, const std::string& idDocumento);
  ~TCopiaProjeto();
  TCopiaProjeto(const TCopiaProjeto&) = delete;
  TCopiaProjeto& operator=(const TCopiaProjeto&) = delete;

  const std::string& Caminho() const { return caminho_; }

 private:
  std::string caminho_;
};

}  // namespace zv
