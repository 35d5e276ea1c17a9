#include "ui/win/lanzador_win.h"

#include <cstdio>
#include <cstdlib>

namespace xamu {

Salidas SalidasDelProceso() {
  return {.TerminarProceso =
              [] {
                std::fflush(nullptr);
                std::_Exit(0);
              },
          .TerminarAplicacion = [] { PostQuitMessage(0); }};
}

}  // namespace xamu
