// The synchronous reception alone, as one whole process: what "/EMITIRCT" does around the
// exchange (configuration, certificate check, the signed CT-e, gzip + Base64, envelope, HTTPS
// with the client certificate, the answer read and filed) without the import, writing, signing,
// validation and printing before and after it. The whole-process benchmark runs it beside curl
// posting the same envelope.
//
// It reads its settings like the program, from the INI named after the executable and
// webservices.ini beside it, so it is run from a copy of an instance folder:
//   recepcao_processo SIGNED-CTE.xml      exit 0 when the answer is 100 (authorised)
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/configuracao.h"
#include "app/execucao.h"
#include "app/fluxos.h"

namespace {

std::string LerTexto(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string texto = ss.str();
  // The signed copy is filed with a line end the program does not send.
  while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r')) texto.pop_back();
  return texto;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "uso: recepcao_processo CTE-ASSINADO.xml\n";
    return 2;
  }
  try {
    zv::TExecucao ex;
    ex.argumentos = {argv[0], "/EMITIRCT", argv[1]};
    zv::LerConfiguracao(ex);
    zv::VerificarValidadeCertificado(ex);
    zv::TZevuCTe& cte = *ex.componente;
    cte.Conhecimentos.CarregarArquivo(argv[1]);
    zv::Conhecimento& item = cte.Conhecimentos.Items(0);
    item.SetXML(LerTexto(argv[1]));
    zv::TCTeRecepcao& recepcao = *cte.WebServices->Recepcao;
    recepcao.Lote = item.CTe.Ide.nCT;
    const bool autorizado = recepcao.Processar();
    std::cout << recepcao.cStat << "-" << recepcao.xMotivo << "\n";
    return autorizado ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
