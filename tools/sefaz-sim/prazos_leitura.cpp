#include "prazos_leitura.h"

#include <sys/socket.h>

namespace zv::sim {

using Relogio = std::chrono::steady_clock;

struct PrazosDeLeitura::Conexao {
  PrazosDeLeitura* dono;
  int socket;
  Relogio::time_point prazo;
  bool encerrada = false;
  bool encerrarAposResposta = false;
};

namespace {

// The connection's record goes with its SSL object, freed when the library ends the connection,
// before it closes the socket: a shut-down never reaches a socket number already reused.
void LiberarConexao(void*, void* dados, CRYPTO_EX_DATA*, int, long, void*);

int IndiceSsl() {
  static const int indice = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, &LiberarConexao);
  return indice;
}

int IndiceCtx() {
  static const int indice = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return indice;
}

}  // namespace

PrazosDeLeitura::PrazosDeLeitura(std::chrono::milliseconds prazo) : prazo_(prazo) {}

PrazosDeLeitura::~PrazosDeLeitura() {
  {
    std::lock_guard<std::mutex> trava(mutex_);
    parando_ = true;
  }
  parar_.notify_all();
  if (vigia_.joinable()) vigia_.join();
}

void PrazosDeLeitura::Instalar(SSL_CTX& ctx) {
  // Started here, with the server, so that it inherits the signal mask the program has set by
  // then (the stop signals belong to one thread of their own).
  if (!vigia_.joinable()) vigia_ = std::thread([this] { Vigiar(); });
  IndiceSsl();
  SSL_CTX_set_ex_data(&ctx, IndiceCtx(), this);
  SSL_CTX_set_info_callback(&ctx, &PrazosDeLeitura::AoMudarEstado);
}

void PrazosDeLeitura::AoMudarEstado(const SSL* ssl, int onde, int) {
  if ((onde & SSL_CB_HANDSHAKE_START) == 0) return;
  auto* self =
      static_cast<PrazosDeLeitura*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), IndiceCtx()));
  SSL* s = const_cast<SSL*>(ssl);
  // A later handshake on the same connection (a key update) keeps the record it has.
  if (!self || SSL_get_ex_data(s, IndiceSsl())) return;
  auto* conexao = new Conexao{self, SSL_get_fd(ssl), Relogio::now() + self->prazo_};
  {
    std::lock_guard<std::mutex> trava(self->mutex_);
    self->conexoes_.insert(conexao);
  }
  SSL_set_ex_data(s, IndiceSsl(), conexao);
}

namespace {
void LiberarConexao(void*, void* dados, CRYPTO_EX_DATA*, int, long, void*) {
  if (dados) PrazosDeLeitura::Esquecer(dados);
}
}  // namespace

void PrazosDeLeitura::Esquecer(void* dados) {
  auto* conexao = static_cast<Conexao*>(dados);
  {
    std::lock_guard<std::mutex> trava(conexao->dono->mutex_);
    conexao->dono->conexoes_.erase(conexao);
  }
  delete conexao;
}

PrazosDeLeitura::Conexao* PrazosDeLeitura::DaConexao(const SSL* ssl) const {
  return ssl ? static_cast<Conexao*>(SSL_get_ex_data(ssl, IndiceSsl())) : nullptr;
}

void PrazosDeLeitura::Renovar(const SSL* ssl) {
  Conexao* conexao = DaConexao(ssl);
  if (!conexao) return;
  std::lock_guard<std::mutex> trava(mutex_);
  conexao->prazo = Relogio::now() + prazo_;
}

void PrazosDeLeitura::Suspender(const SSL* ssl) {
  Conexao* conexao = DaConexao(ssl);
  if (!conexao) return;
  std::lock_guard<std::mutex> trava(mutex_);
  conexao->prazo = Relogio::time_point::max();
}

void PrazosDeLeitura::EncerrarAposResposta(const SSL* ssl) {
  Conexao* conexao = DaConexao(ssl);
  if (!conexao) return;
  std::lock_guard<std::mutex> trava(mutex_);
  conexao->encerrarAposResposta = true;
}

void PrazosDeLeitura::RespostaEnviada(const SSL* ssl) {
  Conexao* conexao = DaConexao(ssl);
  if (!conexao) return;
  std::lock_guard<std::mutex> trava(mutex_);
  if (!conexao->encerrarAposResposta) {
    conexao->prazo = Relogio::now() + prazo_;
  } else if (!conexao->encerrada) {
    // The answer is already with the system: it still reaches the client, then the end.
    ::shutdown(conexao->socket, SHUT_RDWR);
    conexao->encerrada = true;
  }
}

void PrazosDeLeitura::Vigiar() {
  std::unique_lock<std::mutex> trava(mutex_);
  while (!parar_.wait_for(trava, std::chrono::milliseconds(100), [this] { return parando_; })) {
    const auto agora = Relogio::now();
    for (Conexao* c : conexoes_) {
      if (c->encerrada || c->prazo > agora) continue;
      // The blocked read returns at once; the library then ends the connection itself.
      ::shutdown(c->socket, SHUT_RDWR);
      c->encerrada = true;
    }
  }
}

}  // namespace zv::sim
