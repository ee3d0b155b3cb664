/*
 * Hands the command line to zv::ProgramaPrincipal and returns its result as the exit status.
 */
#include "app/programa.h"

int main(int argc, char** argv) {
  return zv::ProgramaPrincipal(argc, argv);
}
