/*
 * Writes a command's outcome line to the log and to the result file. TResultado gathers the
 * columns and the notices. Gravar escapes any "^p" inside them and joins them with "^p" and " | ".
 * It then hands the line to GravarLinhaResultado, which writes the log before the result file and
 * catches the failure of each.
 */
#include "app/resultado.h"

#include <iostream>

#include "platform/texto.h"

namespace zv {

namespace {

// Line breaks become blanks and the ends are trimmed, so "a\r\nb " gives "a  b" and a notice never
// splits the line.
std::string UmaLinha(std::string texto) {
  for (char& ch : texto)
    if (ch == '\r' || ch == '\n') ch = ' ';
  return Trim(texto);
}

// "^p" parts the outcome from the notices after it; a message (an authority's reason, a text
// read from a document) holding it must not move what follows onto a line of its own.
std::string SemMarcaDeLinha(const std::string& texto) {
  // For example "x^py" becomes "x^ py", which no longer reads as the mark.
  return SubstituirTodos(texto, "^p", "^ p");
}

}  // namespace

void GravarLinhaResultado(const std::string& arquivoSaida,
                          const std::optional<std::string>& arquivoLog, const ColunasLinhaLog& c,
                          double momento) {
  if (arquivoLog) {
    try {
      GravarLinhaLog(*arquivoLog, c, 1, momento);
    } catch (const std::exception& e) {
      std::cerr << e.what() << std::endl;
    }
  }
  try {
    GravarLinhaLog(arquivoSaida, c, 0, momento);
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    // An empty name is the console, so the outcome still reaches standard output when the file
    // fails.
    GravarLinhaLog("", c, 0, momento);
  }
}

void GravarResultadoELog(const TExecucao& ex, const std::string& operacao, const std::string& chave,
                         const std::string& mensagem, const std::string& coluna5,
                         const std::string& protocolo, const std::string& validade) {
  TResultado linha(ex, operacao);
  linha.chave = chave;
  linha.mensagem = mensagem;
  linha.coluna5 = coluna5;
  linha.protocolo = protocolo;
  linha.validade = validade;
  linha.Gravar();
}

TResultado::TResultado(const TExecucao& execucao, std::string operacao, bool registrarNoLog)
    : arquivoSaida(execucao.ArquivoSaida),
      ex_(execucao),
      operacao_(std::move(operacao)),
      registrarNoLog_(registrarNoLog) {}

TResultado TResultado::SomenteArquivo(const TExecucao& execucao, std::string operacao,
                                      std::string arquivoSaida) {
  TResultado linha(execucao, std::move(operacao), false);
  linha.arquivoSaida = std::move(arquivoSaida);
  return linha;
}

void TResultado::Gravar() const {
  std::string texto = SemMarcaDeLinha(mensagem);
  // The first notice follows "^p" and later ones follow " | ": message "m" with notices "a" and
  // "b" gives "m^pa | b".
  for (std::size_t i = 0; i < avisos_.size(); ++i)
    texto += (i == 0 ? "^p" : " | ") + SemMarcaDeLinha(avisos_[i]);
  // The log never gets a second copy of a line whose result file is the log itself.
  const bool noLog = registrarNoLog_ && Trim(ex_.ArquivoLog) != Trim(arquivoSaida);
  // Columns in order: operation, key, message with notices, column 5, protocol, validity, then two
  // empty ones.
  GravarLinhaResultado(
      arquivoSaida, noLog ? std::optional<std::string>(ex_.ArquivoLog) : std::nullopt,
      {operacao_, chave, texto, coluna5, protocolo, validade, "", ""}, AgoraLocal(ex_.Relogio));
}

void TResultado::Anotar(const std::string& aviso) {
  if (!Trim(aviso).empty()) avisos_.push_back(UmaLinha(aviso));
}

void TResultado::Avisar(const std::string& aviso) {
  // A blank notice writes nothing, so a mail that did not fail (FalhaEmail gives empty) leaves the
  // written line as it is.
  if (Trim(aviso).empty()) return;
  Anotar(aviso);
  Gravar();
}

std::string TResultado::FalhaEmail(const std::string& falha) {
  return falha.empty() ? std::string() : "E-mail não enviado: " + falha;
}

}  // namespace zv
