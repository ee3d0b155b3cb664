/*
 * Reads the outcome fields shared by authority answers, and routes every answer reader's parse
 * through one error path. Empty text, unparsable text, a missing group and an exception from a
 * malformed value each end in false, with the reason stored.
 */
#include "webservices/campos_retorno.h"

namespace zv {

void TCamposRetorno::LerCamposRetorno(const TRespostaXml& resposta, TNoXml grupo) {
  bool ok;
  tpAmb = CodigoParaTpcnTipoAmbiente(ok, resposta.Texto(grupo, "tpAmb"));
  verAplic = resposta.Texto(grupo, "verAplic");
  cStat = resposta.Campo(grupo, tcInteiro, "cStat").Inteiro();
  xMotivo = resposta.Texto(grupo, "xMotivo");
  cUF = resposta.Campo(grupo, tcInteiro, "cUF").Inteiro();
}

bool TCamposRetorno::LerResposta(std::string_view texto, std::string_view ns,
                                 const std::function<bool(const TRespostaXml&)>& ler) {
  // Cleared first, so a successful read always leaves it empty.
  MotivoLeitura.clear();
  try {
    TRespostaXml resposta(ns);
    if (!resposta.Abrir(texto)) {
      // Empty text gets its own reason, apart from text the parser rejects.
      MotivoLeitura = texto.empty() ? "resposta vazia" : "resposta ilegível: " + resposta.Motivo();
      return false;
    }
    if (ler(resposta)) return true;
    MotivoLeitura = "resposta sem o grupo esperado no namespace " + std::string(ns);
  } catch (const std::exception& e) {
    MotivoLeitura = std::string("resposta com valor mal formado: ") + e.what();
  }
  return false;
}

}  // namespace zv
