/*
 * Supplies the Win32 exits: flushing every C stream then ending the process at once, or posting
 * WM_QUIT.
 */
#include "ui/win/lanzador_win.h"

#include <cstdio>
#include <cstdlib>

namespace xamu {

Salidas SalidasDelProceso() {
  return {.TerminarProceso =
              [](int codigo) {
                std::fflush(nullptr);
                std::_Exit(codigo);
              },
          .TerminarAplicacion = [] { PostQuitMessage(0); }};
}

}  // namespace xamu
