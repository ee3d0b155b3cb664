#pragma once

namespace zv {

// The program's entry: banner, command dispatch, last-resort error line. Always returns 0.
int ProgramaPrincipal(int argc, char** argv);

}  // namespace zv
