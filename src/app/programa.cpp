#include "app/programa.h"

namespace zv {

int ProgramaPrincipal(int, char**) {
  return 0;
}

}  // namespace zv
