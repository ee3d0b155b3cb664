#include "app/resultado.h"

#include <iostream>

#include "platform/texto.h"

namespace zv {

namespace {

void Gravar(const std::string& arquivo, const ColunasLinhaLog& c, int anexar) {
  GravarLinhaLog(arquivo, c.operacao, c.chave, c.mensagem, c.extra, c.protocolo, c.validade, anexar,
                 c.reserva1, c.reserva2);
}

std::string UmaLinha(std::string texto) {
  for (char& ch : texto)
    if (ch == '\r' || ch == '\n') ch = ' ';
  return Trim(texto);
}

}  // namespace

void GravarLinhaResultado(const std::string& arquivoSaida,
                          const std::optional<std::string>& arquivoLog, const ColunasLinhaLog& c) {
  bool saidaGravada = true;
  try {
    Gravar(arquivoSaida, c, 0);
  } catch (const std::exception& e) {
    saidaGravada = false;
    std::cerr << e.what() << std::endl;
  }
  if (arquivoLog) {
    try {
      Gravar(*arquivoLog, c, 1);
    } catch (const std::exception& e) {
      std::cerr << e.what() << std::endl;
    }
  }
  if (!saidaGravada) Gravar("", c, 0);
}

void GravarResultadoELog(const TExecucao& ex, const std::string& operacao, const std::string& chave,
                         const std::string& mensagem, const std::string& coluna5,
                         const std::string& protocolo, const std::string& validade) {
  GravarLinhaResultado(ex.ArquivoSaida, ex.ArquivoLog,
                       {operacao, chave, mensagem, coluna5, protocolo, validade, "", ""});
}

TResultado::TResultado(const TExecucao& execucao, std::string operacao, bool registrarNoLog)
    : arquivoSaida(execucao.ArquivoSaida),
      ex_(execucao),
      operacao_(std::move(operacao)),
      registrarNoLog_(registrarNoLog) {}

void TResultado::Gravar() const {
  std::string texto = mensagem;
  for (const std::string& aviso : avisos_)
    texto += (texto.find("^p") == std::string::npos ? "^p" : " | ") + aviso;
  GravarLinhaResultado(arquivoSaida,
                       registrarNoLog_ ? std::optional<std::string>(ex_.ArquivoLog) : std::nullopt,
                       {operacao_, chave, texto, coluna5, protocolo, validade, "", ""});
}

void TResultado::Anotar(const std::string& aviso) {
  if (!Trim(aviso).empty()) avisos_.push_back(UmaLinha(aviso));
}

void TResultado::Avisar(const std::string& aviso) {
  if (Trim(aviso).empty()) return;
  Anotar(aviso);
  Gravar();
}

std::string TResultado::FalhaEmail(const std::string& falha) {
  return falha.empty() ? std::string() : "E-mail não enviado: " + falha;
}

}  // namespace zv
