/*
 * Builds and writes the processed CT-e file. GravarProcessado refuses an Id whose key could leave
 * the folder and a protocol that does not match the signed document, both by raising, before
 * anything touches the disk. MontarCteProc wraps the signed XML and the protocol text in the
 * cteProc envelope.
 */
#include "webservices/proc_cte.h"

#include "document/chave_acesso.h"
#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "webservices/conferencia_retorno.h"
#include "webservices/namespaces_fiscais.h"

namespace zv {

std::string MontarCteProc(std::string_view xmlAssinado, std::string_view infProt) {
  std::string s = "<cteProc xmlns=\"" + std::string(kNamespaceCTe) + "\" versao=\"4.00\">";
  s += xmlAssinado;
  s += "<protCTe versao=\"4.00\">";
  s += infProt;
  // The caller's infProt lacks its end tag, so it is closed here along with protCTe and cteProc.
  s += "</infProt></protCTe></cteProc>";
  return s;
}

bool GravarProcessado(const std::string& id, const std::string& xmlAssinado,
                      const TInfProt& protocolo, int ambiente, const std::string& pastaXML) {
  const std::string chave = ChaveDoId(id);
  if (TextoInseguroParaNome(chave))
    throw Erro("O Id \"" + id +
               "\" não pode compor um nome de arquivo: contém separador de pasta ou \"..\"");
  // The check runs before any folder is created, so a mismatched protocol leaves no trace on disk.
  const TConferencia c = ConferirProtocolo(protocolo, EsperadoDoCTe(id, xmlAssinado, ambiente));
  if (!c.Aceita())
    throw Erro("O protocolo não confere com o CT-e " + chave + ": " + c.motivo +
               "; o arquivo autorizado não foi gravado");
  std::string pasta = pastaXML;
  // Given "xml", the separator is appended so that the key lands inside that folder rather than
  // extending its name.
  if (!pasta.empty() && pasta.back() != SeparadorPasta()) pasta += SeparadorPasta();
  const std::string infProt = TextoInfProt(protocolo);
  try {
    if (!pasta.empty()) ForcarPastas(pasta);
    // A processed file already there (an earlier authorisation of the same key) is kept aside,
    // unless it is this very file.
    GravarGuardandoAnterior(pasta + chave + "-cte.xml",
                            ComQuebrasCRLF(MontarCteProc(xmlAssinado, infProt)), ".xml");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace zv
