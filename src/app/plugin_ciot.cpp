#include "app/plugin_ciot.h"

#include <dlfcn.h>

#include <exception>

#include "platform/arquivos.h"
#include "platform/texto.h"

namespace zv {

namespace {

using FnSetParametros = const char* (*)(const char*, const char*, const char*, const char*,
                                        const char*);
using FnExecutar = const char* (*)(const char*);

// A loaded library, released when the object goes.
class TBibliotecaDinamica {
 public:
  // Resolves every symbol now, so a broken library fails here rather than in the middle of a
  // call, and keeps its symbols out of the program's global namespace.
  explicit TBibliotecaDinamica(const std::string& caminho)
      : handle_(dlopen(caminho.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~TBibliotecaDinamica() {
    if (handle_) dlclose(handle_);
  }
  TBibliotecaDinamica(const TBibliotecaDinamica&) = delete;
  TBibliotecaDinamica& operator=(const TBibliotecaDinamica&) = delete;

  // Null when the library did not load or lacks the export.
  void* Simbolo(const char* nome) const { return handle_ ? dlsym(handle_, nome) : nullptr; }

 private:
  void* handle_;
};

std::string Resposta(const char* texto) {
  return texto ? TextoExternoParaUtf8(texto) : std::string();
}

std::string FalhaNaRotina(const char* rotina) {
  return std::string("[ERRO] Nao foi possível executar a rotina ") + rotina +
         " da DLL. Verifique se o arquivo nao esta´ corrompido!";
}

// Runs one call into the plug-in; an exception that crosses back becomes the answer, and
// `falhou` tells it apart from an answer.
template <typename Chamada>
std::string Chamar(Chamada chamada, const char* rotina, bool& falhou) {
  falhou = true;
  try {
    std::string resposta = Resposta(chamada());
    falhou = false;
    return resposta;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return std::string("[ERRO] A rotina ") + rotina + " da DLL terminou com erro";
  }
}

}  // namespace

std::string CaminhoPluginCIOT(const std::string& configurado) {
  if (configurado.empty() || configurado.front() == SeparadorPasta()) return configurado;
  return PastaDoExecutavel() + configurado;
}

std::string ChamarPluginCIOT(const std::string& caminho, const TParametrosCIOT& p,
                             const std::string& pedido) {
  if (!ArquivoExiste(caminho)) return "[ERRO] DLL nao encontrada: " + caminho;
  const TBibliotecaDinamica biblioteca(caminho);
  const auto setParametros = reinterpret_cast<FnSetParametros>(biblioteca.Simbolo("setParametros"));
  if (!setParametros) return FalhaNaRotina("setParametros");
  bool falhou = false;
  const std::string aceite = Chamar(
      [&] {
        return setParametros(p.NumeroSerie.c_str(), p.Ambiente.c_str(), p.CNPJ.c_str(),
                             p.PathSalvar.c_str(), p.PathSalvarPDF.c_str());
      },
      "setParametros", falhou);
  // A refusal is the final answer; a failing call still lets the request through.
  if (!falhou && aceite != "OK") return aceite;
  const auto executar = reinterpret_cast<FnExecutar>(biblioteca.Simbolo("Executar"));
  if (!executar) return FalhaNaRotina("Executar");
  return Chamar([&] { return executar(pedido.c_str()); }, "Executar", falhou);
}

}  // namespace zv
