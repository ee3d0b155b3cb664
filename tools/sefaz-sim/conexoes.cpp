#include "conexoes.h"

#include <cstdio>
#include <memory>
#include <system_error>
#include <thread>

namespace zv::sim {

void ThreadPorConexao::enqueue(std::function<void()> tarefa) {
  {
    std::unique_lock<std::mutex> trava(mutex_);
    mudou_.wait(trava, [this] { return ativas_ < maximo_; });
    ++ativas_;
  }
  auto conexao = std::make_shared<std::function<void()>>(std::move(tarefa));
  auto executar = [this, conexao] {
    try {
      (*conexao)();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "zevuvar-sefaz: conexão: %s\n", e.what());
    }
    std::lock_guard<std::mutex> fim(mutex_);
    --ativas_;
    mudou_.notify_all();
  };
  try {
    std::thread(executar).detach();
  } catch (const std::system_error&) {
    // No thread to be had: served here, so that the connection still ends and its socket is
    // closed (the deadlines bound how long this takes).
    executar();
  }
}

void ThreadPorConexao::shutdown() {
  std::unique_lock<std::mutex> trava(mutex_);
  mudou_.wait(trava, [this] { return ativas_ == 0; });
}

}  // namespace zv::sim
