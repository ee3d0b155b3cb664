#include "opcoes.h"

#include <charconv>

#include "platform/erro.h"

namespace zv::sim {

const char* const kUsoSimulador =
    "uso: zevuvar-sefaz --porta N --dados PASTA --certificado servidor.pem --chave "
    "servidor.key --ca-clientes ca.pem [--schemas PASTA] [--falha ESPEC]...";

namespace {

[[noreturn]] void Recusar(const std::string& motivo) {
  throw Erro(motivo + "\n" + kUsoSimulador);
}

int LerPorta(const std::string& texto) {
  int porta = -1;
  const char* fim = texto.data() + texto.size();
  const auto r = std::from_chars(texto.data(), fim, porta);
  if (r.ec != std::errc() || r.ptr != fim || porta < 0 || porta > 65535) {
    Recusar("Porta inválida: " + texto);
  }
  return porta;
}

}  // namespace

OpcoesSimulador LerOpcoes(const std::vector<std::string>& argumentos) {
  OpcoesSimulador o;
  std::string porta;
  for (std::size_t i = 0; i < argumentos.size(); ++i) {
    const std::string& nome = argumentos[i];
    if (i + 1 >= argumentos.size()) Recusar("Falta o valor de " + nome);
    const std::string& valor = argumentos[++i];
    std::string* destino = nome == "--porta"         ? &porta
                           : nome == "--dados"       ? &o.dados
                           : nome == "--certificado" ? &o.certificado
                           : nome == "--chave"       ? &o.chave
                           : nome == "--ca-clientes" ? &o.caClientes
                           : nome == "--schemas"     ? &o.schemas
                                                     : nullptr;
    if (nome == "--falha") {
      o.falhas.push_back(valor);
      continue;
    }
    if (!destino) Recusar("Opção desconhecida: " + nome);
    if (!destino->empty()) Recusar("Opção repetida: " + nome);
    if (valor.empty()) Recusar("Valor vazio em " + nome);
    *destino = valor;
  }
  if (porta.empty() || o.dados.empty() || o.certificado.empty() || o.chave.empty() ||
      o.caClientes.empty()) {
    Recusar("Faltam opções obrigatórias");
  }
  o.porta = LerPorta(porta);
  return o;
}

}  // namespace zv::sim
