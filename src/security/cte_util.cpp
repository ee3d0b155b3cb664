/*
 * Pulls one element out of a CT-e web-service answer through NotaUtil::ConteudoEntreTags; an
 * "ns1:" occurrence anywhere in the answer switches to the prefixed name.
 */
#include "security/cte_util.h"

#include "security/nota_util.h"

namespace zv::CTeUtil {

std::string ExtrairElemento(std::string_view resposta, std::string_view nome) {
  const std::string prefixado = "ns1:" + std::string(nome);
  const bool comPrefixo = resposta.find(prefixado) != std::string_view::npos;
  return NotaUtil::ConteudoEntreTags(resposta, comPrefixo ? std::string_view(prefixado) : nome,
                                     true);
}

}  // namespace zv::CTeUtil
