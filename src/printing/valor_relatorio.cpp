/*
 * Null fits every column type; otherwise only the alternative matching the type fits, and any
 * other enum value gives false.
 */
#include "printing/valor_relatorio.h"

namespace zv {

bool TValor::CabeEm(TTipoColuna tipo) const {
  switch (tipo) {
    case TTipoColuna::Texto:
      return Nulo() || EhTexto();
    case TTipoColuna::Moeda:
      return Nulo() || EhMoeda();
    case TTipoColuna::DataHora:
      return Nulo() || EhDataHora();
    case TTipoColuna::Blob:
      return Nulo() || EhBlob();
  }
  return false;
}

}  // namespace zv
