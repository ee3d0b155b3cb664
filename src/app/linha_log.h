#pragma once
// The fixed-column result line that the calling system reads, written to the result file, the
// log or the console, and the message rule of web-service answers.
#include <string>

namespace zv {

struct ColunasLinhaLog {
  std::string operacao;   // column 2
  std::string chave;      // column 3
  std::string mensagem;   // column 4 (may hold "^p" and an extra line)
  std::string extra;      // column 5
  std::string protocolo;  // column 6
  std::string validade;   // column 7
  std::string reserva1;   // column 8
  std::string reserva2;   // column 9
};

// Builds the line (and the extra and continuation lines) at the given moment.
std::string MontarLinhaLog(const ColunasLinhaLog& c, double momento);

// Writes the line to `arquivo` (console when empty after trimming), appending when `anexar` is
// 1 and the file exists. Always returns false; raises "Erro ao criar o arquivo: " + path.
bool GravarLinhaLog(const std::string& arquivo, const std::string& operacao,
                    const std::string& chave, const std::string& mensagem,
                    const std::string& coluna5, const std::string& protocolo,
                    const std::string& validade, int anexar, const std::string& coluna8 = "",
                    const std::string& coluna9 = "");

// The same, with the columns and the moment of the line given.
void GravarLinhaLog(const std::string& arquivo, const ColunasLinhaLog& colunas, int anexar,
                    double momento);

// Writes `texto` as the only line of the file; raises with the cause on failure.
bool GravarArquivoSaida(const std::string& caminho, const std::string& texto);

// "cStat-xMotivo", without the code repeated at the start of the reason.
std::string MontarRetorno(const std::string& codigo, const std::string& motivo);

}  // namespace zv
