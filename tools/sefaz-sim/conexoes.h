#pragma once
// How the simulator runs its connections: each one in a thread of its own, so that a client that
// stalls waits in its own thread (until the read deadlines end it) instead of holding one of a
// fixed number of workers that every other client queues for. A cap bounds the threads; past it
// a new connection waits for one to end.
#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

namespace zv::sim {

class ThreadPorConexao : public httplib::TaskQueue {
 public:
  explicit ThreadPorConexao(std::size_t maximo) : maximo_(maximo) {}
  ~ThreadPorConexao() override { shutdown(); }

  void enqueue(std::function<void()> tarefa) override;
  // Waits for every connection under way to end.
  void shutdown() override;

 private:
  const std::size_t maximo_;
  std::mutex mutex_;
  std::condition_variable mudou_;
  std::size_t ativas_ = 0;
};

}  // namespace zv::sim
