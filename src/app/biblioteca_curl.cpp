/*
 * Loads libcurl at run time and resolves every function the e-mail sender uses into one
 * TBibliotecaCurl table. Curl() builds that table under a mutex on first use and returns the same
 * table afterwards. A missing library or symbol raises Erro; the pointer is set only after loading
 * succeeds, so a later call tries again.
 */
#include "app/biblioteca_curl.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "platform/erro.h"

namespace zv {

namespace {

constexpr const char* kBiblioteca = "libcurl.so.4";

template <typename F>
void Ligar(void* biblioteca, F& funcao, const char* nome) {
  void* simbolo = dlsym(biblioteca, nome);
  if (!simbolo)
    throw Erro(std::string("A biblioteca ") + kBiblioteca + " não tem a função " + nome +
               " (versão antiga demais?)");
  funcao = reinterpret_cast<F>(simbolo);
}

TBibliotecaCurl Carregar() {
  // Never closed: it serves until the process ends.
  void* b = dlopen(kBiblioteca, RTLD_NOW | RTLD_LOCAL);
  if (!b) {
    const char* motivo = dlerror();
    throw Erro(std::string("Não foi possível carregar a biblioteca de envio de e-mail ") +
               kBiblioteca + (motivo ? std::string(" (") + motivo + ")" : std::string()) +
               "; instale o pacote libcurl4");
  }
  TBibliotecaCurl c{};
  Ligar(b, c.global_init, "curl_global_init");
  Ligar(b, c.easy_init, "curl_easy_init");
  Ligar(b, c.easy_setopt, "curl_easy_setopt");
  Ligar(b, c.easy_perform, "curl_easy_perform");
  Ligar(b, c.easy_cleanup, "curl_easy_cleanup");
  Ligar(b, c.easy_strerror, "curl_easy_strerror");
  Ligar(b, c.slist_append, "curl_slist_append");
  Ligar(b, c.slist_free_all, "curl_slist_free_all");
  Ligar(b, c.mime_init, "curl_mime_init");
  Ligar(b, c.mime_free, "curl_mime_free");
  Ligar(b, c.mime_addpart, "curl_mime_addpart");
  Ligar(b, c.mime_data, "curl_mime_data");
  Ligar(b, c.mime_type, "curl_mime_type");
  Ligar(b, c.mime_encoder, "curl_mime_encoder");
  Ligar(b, c.mime_filename, "curl_mime_filename");
  Ligar(b, c.mime_filedata, "curl_mime_filedata");
  return c;
}

}  // namespace

const TBibliotecaCurl& Curl() {
  static std::mutex trava;
  static const TBibliotecaCurl* carregada = nullptr;
  std::lock_guard<std::mutex> guarda(trava);
  // The table is allocated once and never freed, so the references handed out stay valid for the
  // rest of the process.
  if (!carregada) carregada = new TBibliotecaCurl(Carregar());
  return *carregada;
}

}  // namespace zv
