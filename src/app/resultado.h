#pragma once
// The outcome of a command: the result file (rewritten), then the log (appended). Neither can
// hide the other: a result file that cannot be written still leaves the log line, and the line
// then goes to standard output so that the caller sees the outcome.
#include <optional>
#include <string>
#include <vector>

#include "app/execucao.h"
#include "app/linha_log.h"

namespace zv {

// Writes the line, at `momento`, to the log when `arquivoLog` is given (appended; an empty name
// is the console), then to `arquivoSaida` (rewritten): the log first, so that a result file that
// stalls or fails never costs the log its line. Never raises: a result file that fails sends
// the line to standard output, and each failure is told on standard error.
void GravarLinhaResultado(const std::string& arquivoSaida,
                          const std::optional<std::string>& arquivoLog, const ColunasLinhaLog& c,
                          double momento);

// A whole outcome at once, through TResultado.
void GravarResultadoELog(const TExecucao& execucao, const std::string& operacao,
                         const std::string& chave, const std::string& mensagem,
                         const std::string& coluna5 = "", const std::string& protocolo = "",
                         const std::string& validade = "");

// One command's outcome line, the only writer of result lines, written once the outcome is known
// and again for each failure that follows it (a print, a mail): those failures never replace the
// outcome, they go after its text on the line that follows it ("^p"), joined by " | ".
class TResultado {
 public:
  TResultado(const TExecucao& execucao, std::string operacao, bool registrarNoLog = true);
  // A line to `arquivoSaida` only (the console when empty), whatever the run's files.
  static TResultado SomenteArquivo(const TExecucao& execucao, std::string operacao,
                                   std::string arquivoSaida);

  std::string chave, mensagem, coluna5, protocolo, validade;
  // The run's result file unless the command names another.
  std::string arquivoSaida;

  void Gravar() const;
  // Keeps the failure (line breaks become blanks) for the next Gravar; an empty one is no
  // failure.
  void Anotar(const std::string& aviso);
  // Keeps the failure and writes the line again.
  void Avisar(const std::string& aviso);
  // The failure of the command's mail, when there was one, kept and written.
  void AvisarEmail(const std::string& falha) { Avisar(FalhaEmail(falha)); }
  static std::string FalhaEmail(const std::string& falha);
  const std::vector<std::string>& Avisos() const { return avisos_; }

 private:
  const TExecucao& ex_;
  std::string operacao_;
  bool registrarNoLog_;
  std::vector<std::string> avisos_;
};

}  // namespace zv
