/*
 * Picks, from the situation answer, the proof-of-delivery events still in force and returns the
 * last one's protocol and delivery time.
 */
#include "webservices/comprovante_entrega.h"

#include "webservices/eventos_situacao.h"

namespace zv {

TComprovanteEntrega ComprovanteEntregaDaSituacao(std::string_view respostaSituacao,
                                                 std::string_view chave) {
  const auto vigentes =
      EventosVigentes(EventosDaSituacao(respostaSituacao, chave), "110180", "110181", "nProtCE");
  // When no proof is in force, both fields come back empty.
  if (vigentes.empty()) return {};
  return {vigentes.back().nProt, vigentes.back().Campo("dhEntrega")};
}

}  // namespace zv
