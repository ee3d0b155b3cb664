#pragma once
// The CIOT plug-in: an outside shared library that exports, with the C calling convention,
//   const char* setParametros(const char* numeroSerie, const char* ambiente, const char* cnpj,
//                             const char* pastaSalvar, const char* pastaPDF);
//   const char* Executar(const char* pedido);
// setParametros answers exactly "OK" when it accepts the settings; Executar answers the text to
// report. Texts go out as UTF-8; answers are read as UTF-8, or as Windows-1252 when they are
// not valid UTF-8. The returned texts belong to the plug-in and are copied at once.
#include <string>

namespace zv {

struct TParametrosCIOT {
  std::string NumeroSerie;
  std::string Ambiente;  // "1" production, "2" homologation
  std::string CNPJ;
  std::string PathSalvar;
  std::string PathSalvarPDF;
};

// The file the plug-in is loaded from: the configured path when absolute, else that path taken
// from the program's own folder (never the working folder nor the loader's search path). Empty
// stays empty.
std::string CaminhoPluginCIOT(const std::string& configurado);

// Loads the library at `caminho` (resolved by CaminhoPluginCIOT), hands it the settings, then the
// request, and returns the plug-in's answer or the reason it could not be called. The library is
// released before returning, whatever happened.
std::string ChamarPluginCIOT(const std::string& caminho, const TParametrosCIOT& parametros,
                             const std::string& pedido);

}  // namespace zv
