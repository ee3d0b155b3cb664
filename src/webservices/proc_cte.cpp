#include "webservices/proc_cte.h"

#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "webservices/namespaces_fiscais.h"

namespace zv {

namespace {

// The Id without its first "CTe", letter case ignored: the key digits.
std::string ChaveDoId(const std::string& id) {
  const std::size_t p = Minusculas(id).find("cte");
  return p == std::string::npos ? id : id.substr(0, p) + id.substr(p + 3);
}

}  // namespace

std::string MontarCteProc(std::string_view xmlAssinado, std::string_view infProt) {
  std::string s = "<cteProc xmlns=\"" + std::string(kNamespaceCTe) + "\" versao=\"4.00\">";
  s += xmlAssinado;
  s += "<protCTe versao=\"4.00\">";
  s += infProt;
  s += "</infProt></protCTe></cteProc>";
  return s;
}

bool GravarProcessado(const std::string& id, const std::string& xmlAssinado, TretEnvCTe& retorno,
                      const std::string& pastaXML) {
  const std::string chave = ChaveDoId(id);
  if (TextoInseguroParaNome(chave))
    throw Erro("O Id \"" + id +
               "\" não pode compor um nome de arquivo: contém separador de pasta ou \"..\"");
  std::string pasta = pastaXML;
  if (!pasta.empty() && pasta.back() != SeparadorPasta()) pasta += SeparadorPasta();
  const std::string infProt = retorno.Leitor.ExtrairGrupo(1, "infProt");
  try {
    if (!pasta.empty()) ForcarPastas(pasta);
    // A processed file already there (an earlier authorisation of the same key) is kept aside.
    AfastarArquivoExistente(pasta + chave + "-cte.xml", ".xml");
    GravarArquivo(pasta + chave + "-cte.xml", ComQuebrasCRLF(MontarCteProc(xmlAssinado, infProt)));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace zv
