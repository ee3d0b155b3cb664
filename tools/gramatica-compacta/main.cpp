// Build-time generator of the compact grammar: zevuvar-gramatica <official schema folder>
// <compact folder>. See security/gramatica_compacta.h.
#include <iostream>

#include "platform/erro.h"
#include "security/gramatica_compacta.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr
        << "uso: zevuvar-gramatica <pasta dos schemas oficiais> <pasta da gramatica compacta>\n";
    return 2;
  }
  try {
    zv::GerarGramaticaCompacta(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "zevuvar-gramatica: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
