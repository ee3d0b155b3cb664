// Service status (consStatServCTe -> retConsStatServCTe).
#include <ctime>

#include "autorizador.h"
#include "datas.h"
#include "documento_xml.h"
#include "identificacao.h"
#include "rejeicao.h"
#include "respostas.h"

namespace zv::sim {

// The echoed cUF is chosen before the try, so rejections report it too. After the forced
// rejection, schema and environment checks, a contingency status, when reported, replaces the
// in-operation answer. tMed is always 1.
std::string Autorizador::Status(const Requisicao& r, xmlNodePtr dados) {
  const std::string agora = DataHoraSefaz(AgoraDaAutoridade());
  xmlNodePtr elemento = PrimeiroFilhoElemento(dados);
  const DocumentoXml mensagem = CopiarElemento(elemento);
  // The answer names the state asked about, or the authority's own when that is no state.
  std::string cUF = mensagem ? TextoDoFilho(Raiz(mensagem), "cUF") : "";
  // The short-circuit keeps stoi away from anything but two digits.
  if (cUF.size() != 2 || !TodosOsDigitos(cUF) || !CodigoUFValido(std::stoi(cUF))) {
    cUF = r.destino.cUF;
  }
  try {
    if (r.rejeicaoForcada) Rejeitar(r.rejeicaoForcada);
    std::string motivo = "mensagem ausente";
    if (!mensagem || !validacao_.ValidarSchema(XmlComoTexto(mensagem.get()),
                                               "consStatServCTe_v4.00.xsd", motivo)) {
      Rejeitar(csFalhaSchema, "[" + motivo + "]");
    }
    if (TextoDoFilho(Raiz(mensagem), "tpAmb") != "2") Rejeitar(csAmbienteDiverge);
    int cStat = 0;
    std::string xMotivo;
    // StatusDeContingencia fills cStat and xMotivo only when it returns true.
    if (StatusDeContingencia(r.destino.cUF, cUF, cStat, xMotivo))
      return XmlRetConsStatServ("2", cStat, xMotivo, cUF, agora, 1);
    return XmlRetConsStatServ("2", csServicoEmOperacao, MotivoDoCodigo(csServicoEmOperacao), cUF,
                              agora, 1);
  } catch (const Rejeicao& j) {
    return XmlRetConsStatServ("2", j.cStat, j.xMotivo, cUF, agora, 1);
  }
}

}  // namespace zv::sim
